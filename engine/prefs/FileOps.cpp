#include "engine/prefs/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace eng {

namespace {

// O_NONBLOCK so a FIFO or a device under the name cannot stall the open; once the descriptor is
// known to be a regular file the flag is dropped again (it means nothing there anyway).
int openRegular(const std::filesystem::path& file, int flags, int& fd) {
    do {
        fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    struct stat st;
    int err = ::fstat(fd, &st) < 0 ? errno : 0;
    if (!err && !S_ISREG(st.st_mode)) err = FileOps::NOT_A_REGULAR_FILE;
    if (!err && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) < 0) err = errno;
    if (err) {
        ::close(fd);
        fd = -1;
    }
    return err;
}

} // namespace

std::string FileOps::errorText(int err) {
    if (err == NOT_A_REGULAR_FILE) return "not a regular file";
    return std::generic_category().message(err);
}

FileOps::~FileOps() = default;

int FileOps::openForRead(const std::filesystem::path& file, int& fd) {
    return openRegular(file, O_RDONLY, fd);
}

int FileOps::openForWrite(const std::filesystem::path& file, int& fd) {
    return openRegular(file, O_WRONLY | O_CREAT | O_TRUNC, fd);
}

int FileOps::read(int fd, void* buffer, std::size_t size, std::size_t& got) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    got = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? errno : 0;
}

int FileOps::write(int fd, const void* data, std::size_t size, std::size_t& written) {
    ssize_t n;
    do {
        n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    written = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? errno : 0;
}

int FileOps::fsync(int fd) {
    int r;
    do {
        r = ::fsync(fd);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? errno : 0;
}

int FileOps::close(int fd) {
    // Linux releases the descriptor even when close fails, so it is never retried.
    return ::close(fd) < 0 ? errno : 0;
}

int FileOps::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) < 0 ? errno : 0;
}

int FileOps::unlink(const std::filesystem::path& file) {
    return ::unlink(file.c_str()) < 0 ? errno : 0;
}

int FileOps::fsyncDirectory(const std::filesystem::path& dir) {
    int fd;
    do {
        fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    int err = FileOps::fsync(fd);
    int closeErr = ::close(fd) < 0 ? errno : 0;
    return err ? err : closeErr;
}

int FileOps::fsyncFolderName(const std::filesystem::path& folder) {
    return FileOps::fsyncDirectory(folder.parent_path());
}

int FileOps::createDirectories(const std::filesystem::path& dir) {
    if (dir.empty()) return 0;
    // Outermost missing folder first; each new name lives in its parent, which is synced.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = dir; !p.empty(); p = p.parent_path()) {
        struct stat st;
        if (::stat(p.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            break;
        }
        if (errno != ENOENT) return errno;
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0755) < 0 && errno != EEXIST) return errno;
        if (int err = fsyncFolderName(*it)) return err;
    }
    return 0;
}

bool FileOps::exists(const std::filesystem::path& file) {
    // Anything but a clear "no such file" counts as taken, so a name in doubt is never reused.
    struct stat st;
    return ::lstat(file.c_str(), &st) == 0 || errno != ENOENT;
}

int FileOps::readWhole(const std::filesystem::path& file, std::size_t maxBytes, std::string& out) {
    out.clear();
    int fd = -1;
    if (int err = openForRead(file, fd)) return err;
    constexpr std::size_t CHUNK = 64 * 1024;
    int err = 0;
    while (out.size() <= maxBytes) {
        const std::size_t at = out.size();
        out.resize(at + std::min(CHUNK, maxBytes + 1 - at));
        std::size_t got = 0;
        err = read(fd, out.data() + at, out.size() - at, got);
        out.resize(at + got);
        if (err || got == 0) break;
    }
    close(fd); // read-only: nothing to lose if close complains
    if (!err && out.size() > maxBytes) err = EFBIG;
    return err;
}

} // namespace eng
