// libFuzzer target: the level reader must never crash, hang or break its own bounds, whatever
// the file holds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/level/LevelReader.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<tw::LevelFault> faults;
    const tw::LevelFileContents c = tw::LevelReader::read(text, &faults);
    check(c.hasLevel || (c.tiles.empty() && c.connections.empty() && c.paths.empty()));
    check(c.tiles.size() <= tw::LevelReader::MAX_TILES);
    if (c.hasLevel) check(c.w >= 1 && c.w <= tw::LevelReader::MAX_WIDTH);
    for (const tw::Tile& t : c.tiles) {
        check(t.xT >= 0 && t.xT < c.w);
        check(t.yT <= 0 && -static_cast<long long>(t.yT) <= tw::LevelReader::MAX_ROWS + 1);
    }
    for (const auto& layer : c.layers) check(layer.begin <= layer.end && layer.end <= c.tiles.size());
    for (const auto& p : c.paths) {
        std::vector<eng::Vec2> points;
        tw::LevelReader::readPathPoints(p.str, points);
        check(points.size() <= p.str.size());
    }

    // The same bytes as a bare layer text and as a path text, over a width taken from the input.
    const int w = size > 0 ? static_cast<int>(data[0] % 40) - 2 : 1;
    const auto tiles = tw::LevelReader::makeList(text, w, &faults);
    check(tiles.size() <= tw::LevelReader::MAX_TILES);
    for (const tw::Tile& t : tiles) check(t.xT >= 0 && t.xT < (w < 1 ? 1 : w) && t.yT <= 0);
    std::vector<eng::Vec2> points;
    tw::LevelReader::readPathPoints(text, points);
    return 0;
}
