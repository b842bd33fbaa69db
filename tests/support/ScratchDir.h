#pragma once
// Fresh folders for tests: tw-<stem>-<pid>-<n>, the pid keeping parallel test processes apart.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tw::testsupport {

// An empty folder <root>/tw-<stem>-<pid>-<n> (a '/' in the stem becomes '_'); nothing removes it.
inline std::filesystem::path freshScratchDir(const std::filesystem::path& root, std::string stem) {
    static std::atomic<int> counter{0};
    for (char& c : stem)
        if (c == '/') c = '_';
    std::filesystem::path d =
        root / ("tw-" + stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// The name of the test running now, or `otherwise` outside one.
inline std::string runningTestName(const std::string& otherwise) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? info->name() : otherwise;
}

// A fresh folder, removed with the object.
class ScratchDir {
public:
    // tw-<stem>-<pid>-<n> in the system's temporary folder.
    explicit ScratchDir(const std::string& stem)
        : ScratchDir(std::filesystem::temp_directory_path(), stem) {}
    ScratchDir(const std::filesystem::path& root, const std::string& stem)
        : dir_(freshScratchDir(root, stem)) {}
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
};

// A folder of the running test in GoogleTest's temporary folder: tw-<what>-<test>-<pid>-<n>.
class TestScratchDir : public ScratchDir {
public:
    explicit TestScratchDir(const std::string& what)
        : ScratchDir(testing::TempDir(), what + "-" + runningTestName("x")) {}
};

} // namespace tw::testsupport
