#include "engine/platform/LeakCheckPins.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TW_LEAK_CHECKED 1
#endif

#if defined(TW_LEAK_CHECKED) && defined(__linux__)
#include <cstddef>
#include <dlfcn.h>
#include <link.h>
#endif

namespace eng {

void keepLoadedLibrariesForLeakCheck() {
#if defined(TW_LEAK_CHECKED) && defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // Already loaded: this only takes one more reference that is never given back.
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

} // namespace eng
