#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace eng {

// One texture atlas: its index is read at start (cheap); its picture is decoded on first use
// (or ahead of time by an asynchronous scene load) and released when nothing draws from it.
struct Atlas {
    std::string name;
    std::filesystem::path image;
    int width = 0, height = 0;
    std::vector<Sprite*> sprites;

    // Decoded RGBA pixels (row-major, 4 bytes each) waiting to become a texture.
    std::mutex pixelMutex;
    std::vector<std::uint8_t> pixels;
    bool decodeFailed = false;

    void* texture = nullptr; // owned by the platform backend
    bool pinned = false;     // never released (UI, fonts)
};

} // namespace eng
