// Reads the generated data folder the way the engine does: the atlas indexes, their pages and
// the sound files.
#pragma once

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw::assetgen::test {

// TUMBLEWAG_DATA as the test runner sets it, else this build's folders.
inline std::string dataPath() {
    const char* env = std::getenv("TUMBLEWAG_DATA");
    return env && *env ? std::string(env) : std::string(TW_ASSETGEN_BUILD_DATA);
}

// The build's generated folder: the first entry of the data path.
inline std::filesystem::path dataDir() {
    std::string s = dataPath();
    return std::filesystem::path(s.substr(0, s.find(':')));
}

// The source tree: the second entry of TUMBLEWAG_DATA is its assets/ folder.
inline std::filesystem::path sourceDir() {
    std::string s = dataPath();
    auto colon = s.find(':');
    if (colon == std::string::npos) throw std::runtime_error("the data path has no source assets folder");
    return std::filesystem::path(s.substr(colon + 1)).parent_path();
}

struct SpriteEntry {
    std::string atlas;
    int x = 0, y = 0, w = 0, h = 0;
    double pivotX = 0, pivotY = 0, worldW = 0, worldH = 0;
};

struct AtlasFile {
    std::string name;
    std::string image;
    int width = 0, height = 0;
    std::vector<std::pair<std::string, SpriteEntry>> sprites;
};

// Parses one .atlas text; throws with the line on anything malformed.
inline AtlasFile parseAtlas(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    AtlasFile a;
    a.name = file.stem().string();
    std::string line;
    int lineNo = 0;
    bool header = false, image = false;
    while (std::getline(in, line)) {
        ++lineNo;
        auto fail = [&] { throw std::runtime_error(file.string() + ":" + std::to_string(lineNo) + ": " + line); };
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (lineNo == 1 && line == "# tumblewag atlas 1") header = true;
            continue;
        }
        std::istringstream ss(line);
        std::string kind;
        ss >> kind;
        if (kind == "image") {
            if (!(ss >> a.image >> a.width >> a.height)) fail();
            image = true;
        } else if (kind == "sprite") {
            std::string name;
            SpriteEntry e;
            e.atlas = a.name;
            if (!(ss >> name >> e.x >> e.y >> e.w >> e.h >> e.pivotX >> e.pivotY >> e.worldW >> e.worldH)) fail();
            std::string extra;
            if (ss >> extra) fail();
            a.sprites.emplace_back(name, e);
        } else {
            fail();
        }
    }
    if (!header || !image) throw std::runtime_error(file.string() + ": missing header or image line");
    return a;
}

inline std::vector<AtlasFile> loadAtlases(const std::filesystem::path& dir) {
    std::vector<AtlasFile> out;
    for (const auto& e : std::filesystem::directory_iterator(dir / "atlases"))
        if (e.path().extension() == ".atlas") out.push_back(parseAtlas(e.path()));
    return out;
}

// Width and height from a PNG's header.
inline std::pair<int, int> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), 24);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') throw std::runtime_error(file.string() + ": not a PNG");
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return {be(16), be(20)};
}

// A page loaded for pixel checks (premultiplied ARGB32 as cairo reads it).
struct Page {
    cairo_surface_t* s = nullptr;
    explicit Page(const std::filesystem::path& file) : s(cairo_image_surface_create_from_png(file.c_str())) {
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read " + file.string());
    }
    ~Page() { cairo_surface_destroy(s); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    uint32_t at(int x, int y) const {
        auto* row = cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
};

} // namespace tw::assetgen::test
