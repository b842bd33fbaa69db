// libFuzzer target: the cross-promotion's downloaded picture. Only a PNG whose header promises a
// modest size is decoded, and a decoded one has exactly the pixels its size says.
#include "fuzz/FuzzCheck.h"
#include "game/services/AdUnit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int w = -1, h = -1;
    std::vector<std::uint8_t> rgba;
    if (!tw::AdUnit::decodePng(bytes, tw::AdUnit::MAX_IMAGE_SIDE, w, h, rgba)) return 0;
    check(bytes.size() <= tw::AdUnit::MAX_IMAGE_BYTES);
    check(w >= 1 && h >= 1 && w <= tw::AdUnit::MAX_IMAGE_SIDE && h <= tw::AdUnit::MAX_IMAGE_SIDE);
    check(rgba.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    return 0;
}
