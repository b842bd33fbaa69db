#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class FileOps;
}

namespace tw {

// A small text file of records, one a line, each with its own checksum:
//
//   tumblewag-records 1
//   <CRC-32 of the text, 8 hex digits> <text>
//
// A damaged line (bit rot, a hand edit gone wrong, a stray byte) costs only that line: the others
// load. Nothing is lost silently either: every damaged line is logged with the file and line, and
// before the next save replaces a damaged or oversized file, the old bytes are kept beside it as
// <file>.corrupt-<n>. A file that cannot be read at all (permission denied, an I/O error, a folder
// or a FIFO under its name) is not known to be damaged: it is left as it is and not saved over in
// this run. Saves are atomic: a temporary file is written and fsynced, renamed over the file, and
// the folder is fsynced, so a crash leaves the old file or the new one, never a mix. A temporary
// file left by a save that died is removed at load.
class RecordFile {
public:
    static constexpr std::size_t MAX_FILE_SIZE = 256 * 1024;
    static constexpr std::size_t MAX_RECORD_SIZE = 1024;

    // `ops` defaults to the POSIX calls (tests inject failures).
    // An empty path keeps the records in memory only: load finds none, save writes nothing.
    explicit RecordFile(std::filesystem::path file, std::shared_ptr<eng::FileOps> ops = nullptr);
    ~RecordFile();

    // The sound records, in file order. A missing file is an empty list.
    std::vector<std::string> load();
    // Replaces the file with these records. False (logged) if it could not; the file on disk is then
    // the one from before. Records must be printable text without line breaks.
    bool save(const std::vector<std::string>& records);

    // What the last load found: damaged lines, a file too large to be ours (both set aside at the
    // next save), or a file that could not be read (never saved over).
    int damagedLines() const { return damaged_; }
    bool unreadable() const { return unreadable_; }
    bool unavailable() const { return unavailable_; }
    const std::filesystem::path& path() const { return file_; }

    static bool validRecord(std::string_view text);

private:
    enum class Read { Missing, Whole, TooLarge, Unavailable };
    Read readAll(std::string& bytes);
    bool setAside();
    bool writeAtomically(const std::string& bytes, bool keepOldAside);

    std::filesystem::path file_;
    std::shared_ptr<eng::FileOps> ops_;
    int damaged_ = 0;
    bool unreadable_ = false;
    bool unavailable_ = false;
};

} // namespace tw
