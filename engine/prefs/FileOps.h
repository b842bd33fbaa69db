#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

// The file-system calls the preferences store makes, one virtual per call so tests can make any
// single step fail (a full disk, a dying card) and check that no progress is lost. Every call
// returns 0 on success or an errno value; nothing is left in errno for the caller to read.
// The base class is the POSIX implementation.
class FileOps {
public:
    // Returned by the opens for a name that is there but is no regular file (a folder, a FIFO, a
    // device): such a thing is never read or written, and opening it never blocks.
    static constexpr int NOT_A_REGULAR_FILE = 0x10000;
    // strerror, plus the one code above.
    static std::string errorText(int err);

    virtual ~FileOps();

    virtual int openForRead(const std::filesystem::path& file, int& fd);
    // Creates the file or truncates an existing one.
    virtual int openForWrite(const std::filesystem::path& file, int& fd);
    // A short count is not an error; `got` == 0 with 0 returned means end of file.
    virtual int read(int fd, void* buffer, std::size_t size, std::size_t& got);
    // May write fewer than `size` bytes; the caller loops.
    virtual int write(int fd, const void* data, std::size_t size, std::size_t& written);
    virtual int fsync(int fd);
    // The descriptor is released whatever the result.
    virtual int close(int fd);
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual int unlink(const std::filesystem::path& file);
    // Makes renames and new names inside `dir` durable.
    virtual int fsyncDirectory(const std::filesystem::path& dir);
    // Makes the name of `folder` itself durable: the POSIX fsync of its parent. Apart from
    // fsyncDirectory, which a platform may take as "the store's folder has a finished save".
    virtual int fsyncFolderName(const std::filesystem::path& folder);
    // Creates the missing folders of `dir`, each one's name made durable, so a new folder
    // survives a power cut as surely as the files later written into it.
    virtual int createDirectories(const std::filesystem::path& dir);
    virtual bool exists(const std::filesystem::path& file);

    // The whole of a regular file through the calls above, read up to one byte past `maxBytes`:
    // an oversized (or endless) file costs no more memory than a legal one. 0, or what failed:
    // the open's or a read's error, or EFBIG when the file holds more than `maxBytes` (then `out`
    // holds the first maxBytes + 1).
    int readWhole(const std::filesystem::path& file, std::size_t maxBytes, std::string& out);
};

} // namespace eng
