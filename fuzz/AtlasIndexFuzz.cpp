// libFuzzer target: the atlas index. Its picture stays inside the data folder; every sprite it adds
// belongs to an atlas that was kept, lies inside the picture's stated size and has a size; a
// refused index adds nothing.
#include "engine/render/Atlas.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzzcheck::check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Resources resources({}, nullptr, nullptr);
    const bool loaded = resources.loadAtlasIndexText(text, "/data/atlases/fuzz.atlas");
    check(resources.atlases().size() == (loaded ? 1u : 0u));
    std::size_t sprites = 0;
    for (const auto& atlas : resources.atlases()) {
        // The picture lies in the index's folder or below it.
        check(atlas->image.empty() ||
              atlas->image.lexically_normal().string().rfind("/data/atlases/", 0) == 0);
        for (const eng::Sprite* s : atlas->sprites) {
            ++sprites;
            check(s->atlas == atlas.get() && resources.sprite(s->name) == s);
            check(s->w > 0 && s->h > 0 && s->x >= 0 && s->y >= 0);
            if (atlas->width > 0)
                check(std::int64_t{s->x} + s->w <= atlas->width &&
                      std::int64_t{s->y} + s->h <= atlas->height);
        }
    }
    check(resources.sprites("").size() == sprites);
    return 0;
}
