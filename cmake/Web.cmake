# Libraries of the browser build: Emscripten builds of Debian's sources made by tools/web/deps.sh
# (the `web` preset points CMAKE_PREFIX_PATH at them). They take the names the desktop build gets
# from pkg-config, so the layers link the same targets on both.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
# SDL2_image's package file asks for libpng even when its built-in decoder reads PNG, as here.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)

function(tw_web_library name)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::${name} INTERFACE ${ARGN})
endfunction()
tw_web_library(SDL2 SDL2::SDL2-static)
tw_web_library(SDL2_MIXER SDL2_mixer::SDL2_mixer-static)
tw_web_library(SDL2_IMAGE SDL2_image::SDL2_image-static)
# The browser's fetch stands in for libcurl (engine/platform/WebHttpClient.cpp).
tw_web_library(CURL)

# Where the desktop build's generator put the art and sound the browser build packs.
set(TUMBLEWAG_HOST_DATA_DIR "${CMAKE_SOURCE_DIR}/build/default/data" CACHE PATH
    "Generated data of a desktop build (cmake --build --preset default --target assets)")
