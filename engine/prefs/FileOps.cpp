#include "engine/prefs/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eng {

FileOps::~FileOps() = default;

int FileOps::openForRead(const std::filesystem::path& file, int& fd) {
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

int FileOps::openForWrite(const std::filesystem::path& file, int& fd) {
    do {
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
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

int FileOps::createDirectories(const std::filesystem::path& dir) {
    if (dir.empty()) return 0;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return ec ? ec.value() : 0;
}

bool FileOps::exists(const std::filesystem::path& file) {
    // Anything but a clear "no such file" counts as taken, so a name in doubt is never reused.
    struct stat st;
    return ::lstat(file.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace eng
