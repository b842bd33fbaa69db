/*
 * Gives the preferences tests a scratch folder and a way to read the store's log.
 */
#pragma once

#include "engine/prefs/PrefsStore.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace prefs_test {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct ScratchDir : tw::testsupport::TestScratchDir {
    ScratchDir()
        : TestScratchDir("prefs") {}
};

using tw::testsupport::readFile;
using tw::testsupport::writeFile;

// Collects the store's log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        // The logger is shared by all stores, so only one capture can be live at a time; a second
        // one takes over the lines.
        eng::PrefsStore::setLogger([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    // The lambda holds this, so it must be gone before the members are.
    ~LogCapture() { eng::PrefsStore::setLogger({}); }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace prefs_test
