// libFuzzer target: the services' record files (achievements.dat, account.dat). Whatever the file
// holds, the sound records load, a save of them succeeds, and loading that save gives them back
// with nothing damaged.
#include "engine/prefs/FileOps.h"
#include "fuzz/FuzzCheck.h"
#include "platform/RecordFile.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using fuzzcheck::check;
namespace fs = std::filesystem;

namespace {

// A folder in memory, through the same calls the real one takes.
class MemoryOps : public eng::FileOps {
public:
    std::map<fs::path, std::string> files;

    // Error results follow the errno style: zero for success, ENOENT for an absent file.
    int openForRead(const fs::path& file, int& fd) override {
        if (!files.count(file)) return ENOENT;
        fd = open(file);
        return 0;
    }
    int openForWrite(const fs::path& file, int& fd) override {
        // Creates the file or empties an existing one, so the appending write() below starts from
        // nothing.
        files[file].clear();
        fd = open(file);
        return 0;
    }
    int read(int fd, void* buffer, std::size_t size, std::size_t& got) override {
        Open& o = open_.at(fd);
        const std::string& bytes = files.at(o.file);
        // Gives what is left, at most `size`: at offset 8 of 10 bytes, a request for 4 gets 2, and
        // the next gets 0, which marks the end.
        got = std::min(size, bytes.size() - std::min(o.at, bytes.size()));
        bytes.copy(static_cast<char*>(buffer), got, o.at);
        o.at += got;
        return 0;
    }
    int write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        // at() throws for a descriptor that is not open, and also when the file has been renamed
        // away, since descriptors refer to files by path.
        files.at(open_.at(fd).file).append(static_cast<const char*>(data), size);
        written = size;
        return 0;
    }
    int fsync(int) override { return 0; }
    int close(int fd) override {
        open_.erase(fd);
        return 0;
    }
    int rename(const fs::path& from, const fs::path& to) override {
        auto it = files.find(from);
        if (it == files.end()) return ENOENT;
        // Replaces an existing target, as a POSIX rename does, so a save that writes a temporary
        // file and renames it works here too.
        files[to] = std::move(it->second);
        files.erase(from);
        return 0;
    }
    int unlink(const fs::path& file) override { return files.erase(file) ? 0 : ENOENT; }
    int fsyncDirectory(const fs::path&) override { return 0; }
    int fsyncFolderName(const fs::path&) override { return 0; }
    int createDirectories(const fs::path&) override { return 0; }
    bool exists(const fs::path& file) override { return files.count(file) != 0; }

private:
    struct Open {
        fs::path file;
        std::size_t at = 0;
    };
    int open(const fs::path& file) {
        open_[next_] = {file, 0};
        return next_++;
    }
    std::map<int, Open> open_;
    // Starts past 0, 1 and 2, the standard streams' descriptors; numbers are not reused after
    // close().
    int next_ = 3;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path path = "/saved/achievements.dat";
    auto ops = std::make_shared<MemoryOps>();
    // The raw input is planted as the file's contents before the first load.
    ops->files[path].assign(reinterpret_cast<const char*>(data), size);

    tw::RecordFile file(path, ops);
    const std::vector<std::string> records = file.load();
    for (const std::string& r : records)
        check(tw::RecordFile::validRecord(r));
    // Taken before save(), so it describes the fuzz input and not the file that save() writes.
    const bool damaged = file.damagedLines() > 0 || file.unreadable();
    check(file.save(records));
    // What was damaged is kept aside, never lost.
    check(ops->files.count("/saved/achievements.dat.corrupt-1") == (damaged ? 1u : 0u));
    // The set-aside copy must have the input's full length, including any sound records in it.
    if (damaged) check(ops->files.at("/saved/achievements.dat.corrupt-1").size() == size);

    // A fresh object over the same memory folder has to get its records from the saved bytes, not
    // from the first object's state.
    tw::RecordFile again(path, ops);
    check(again.load() == records);
    check(again.damagedLines() == 0 && !again.unreadable());
    return 0;
}
