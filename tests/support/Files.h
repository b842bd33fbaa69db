/*
 * Copies whole files to and from strings in binary mode, so no byte is translated; neither
 * direction reports errors, and an unopenable file reads as empty.
 */
#pragma once
// Whole files as bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tw::testsupport {

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace tw::testsupport
