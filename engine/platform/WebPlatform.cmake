# The browser platform's page side: the functions the engine calls (WebPlatform.js) and what runs
# before main() (WebStartup.js). Anything linking the engine for the browser gets both.
set(tw_web_library "${CMAKE_CURRENT_LIST_DIR}/WebPlatform.js")
set(tw_web_startup "${CMAKE_CURRENT_LIST_DIR}/WebStartup.js")
target_link_options(tw_engine INTERFACE
  "SHELL:--js-library ${tw_web_library}" "SHELL:--pre-js ${tw_web_startup}"
  -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]")
set_property(TARGET tw_engine APPEND PROPERTY INTERFACE_LINK_DEPENDS ${tw_web_library} ${tw_web_startup})
