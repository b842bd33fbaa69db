/*
 * Sends log lines to stderr unless quiet, to the file if one is open and to a capture string if
 * one is set. One mutex guards these destinations and the writing itself, so lines from different
 * threads do not interleave.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex gMutex;
std::FILE* gFile = nullptr;
bool gQuiet = false;
std::string* gCapture = nullptr;

void write(const char* level, const std::string& line) {
    std::lock_guard lock(gMutex);
    if (!gQuiet) std::fprintf(stderr, "%s%s\n", level, line.c_str());
    if (gFile) {
        std::fprintf(gFile, "%s%s\n", level, line.c_str());
        // Flushed per line so the latest messages survive a crash.
        std::fflush(gFile);
    }
    if (gCapture) {
        gCapture->append(level).append(line).push_back('\n');
    }
}
} // namespace

void Log::info(const std::string& line) { write("", line); }
void Log::warn(const std::string& line) { write("warning: ", line); }
void Log::error(const std::string& line) { write("error: ", line); }

void Log::openFile(const std::filesystem::path& file) {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = std::fopen(file.c_str(), "w");
}

void Log::setQuiet(bool quiet) {
    std::lock_guard lock(gMutex);
    gQuiet = quiet;
}

void Log::setCapture(std::string* sink) {
    std::lock_guard lock(gMutex);
    // The sink is borrowed: it must outlive the capture, and null ends it.
    gCapture = sink;
}

} // namespace eng
