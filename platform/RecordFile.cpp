/*
 * Loads and saves a list of one-line text records through a replaceable set of file calls. load()
 * checks each line against its CRC-32 and leaves its findings in three fields: a count of damaged
 * lines, a mark for an oversized file and a mark for one that failed to read. save() acts on those
 * fields, so load() has to run first; without it, a damaged file would be replaced with no copy
 * kept. Both treat an empty path as storage in memory only.
 */
#include "platform/RecordFile.h"

#include "engine/core/Log.h"
#include "engine/prefs/FileOps.h"
#include "engine/prefs/PrefsFile.h"

#include <cerrno>
#include <cstdio>

namespace tw {

namespace {

constexpr std::string_view HEADER = "tumblewag-records 1";

// Nine bytes hold eight digits and the terminator. The zero padding keeps the record text at a
// fixed offset: 0x1a2b becomes "00001a2b".
std::string hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// Takes just the lowercase form hex8() writes, so "0000001A" is refused. `out` may hold a partial
// value after false.
bool parseHex8(std::string_view s, std::uint32_t& out) {
    if (s.size() != 8) return false;
    out = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        out = out << 4 | static_cast<std::uint32_t>(d);
    }
    return true;
}

// Appends to the file name itself, where operator/ would add a path component: a/b.dat becomes
// a/b.dat.tmp, in the same folder as the file it is later renamed over.
std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
    std::filesystem::path out = p;
    out += suffix;
    return out;
}

std::string errorText(int err) {
    return eng::FileOps::errorText(err);
}

} // namespace

RecordFile::RecordFile(std::filesystem::path file, std::shared_ptr<eng::FileOps> ops)
    : file_(std::move(file))
    , ops_(ops ? std::move(ops) : std::make_shared<eng::FileOps>()) {}

RecordFile::~RecordFile() = default;

bool RecordFile::validRecord(std::string_view text) {
    if (text.empty() || text.size() > MAX_RECORD_SIZE) return false;
    // Bytes from 0x80 up pass, so UTF-8 text is accepted. With a signed char they would compare as
    // negative and be refused as control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

RecordFile::Read RecordFile::readAll(std::string& bytes) {
    const int err = ops_->readWhole(file_, MAX_FILE_SIZE, bytes);
    if (err == ENOENT) return Read::Missing;
    if (err == EFBIG) {
        eng::Log::warn(file_.string() + ": larger than any file of ours; kept aside at the next save");
        return Read::TooLarge;
    }
    if (err) {
        eng::Log::warn(file_.string() + ": cannot be read (" + errorText(err) +
                       "); kept as it is, and not saved over this run");
        return Read::Unavailable;
    }
    return Read::Whole;
}

std::vector<std::string> RecordFile::load() {
    damaged_ = 0;
    unreadable_ = false;
    unavailable_ = false;
    std::vector<std::string> records;
    if (file_.empty()) return records;
    // A save that died before its rename leaves its temporary file; the file itself never needs it.
    if (int fd = -1; ops_->openForRead(withSuffix(file_, ".tmp"), fd) == 0) {
        ops_->close(fd);
        ops_->unlink(withSuffix(file_, ".tmp"));
    }
    std::string bytes;
    switch (readAll(bytes)) {
    case Read::Missing:
        return records;
    case Read::Unavailable:
        unavailable_ = true;
        return records;
    case Read::TooLarge:
        unreadable_ = true;
        return records;
    case Read::Whole:
        break;
    }
    std::string_view rest = bytes;
    int lineNo = 0;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        // Without a newline `end` is npos, which substr() takes as everything left, so a last line
        // that lacks its newline still loads.
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++lineNo;
        if (lineNo == 1) {
            if (line != HEADER) {
                ++damaged_;
                eng::Log::warn(file_.string() + ":1: not the expected header; reading the records anyway");
            }
            continue;
        }
        std::uint32_t crc = 0;
        // Eight digits, a space and at least one byte of text make 10 bytes or more. The size test
        // comes first so that line[8] is in range.
        bool sound = line.size() > 9 && line[8] == ' ' && parseHex8(line.substr(0, 8), crc);
        std::string_view text = sound ? line.substr(9) : std::string_view{};
        if (sound) sound = validRecord(text) && eng::PrefsFile::crc32(text) == crc;
        if (!sound) {
            ++damaged_;
            eng::Log::warn(file_.string() + ":" + std::to_string(lineNo) +
                           ": damaged record skipped; the file is kept aside at the next save");
            continue;
        }
        records.emplace_back(text);
    }
    return records;
}

// Takes the first free number: with .corrupt-1 and .corrupt-2 present, the file becomes
// .corrupt-3. A failed rename ends the search at once, and false makes writeAtomically() give up
// the save.
bool RecordFile::setAside() {
    for (int n = 1; n <= 10000; ++n) {
        auto aside = withSuffix(file_, ".corrupt-" + std::to_string(n));
        if (ops_->exists(aside)) continue;
        if (int err = ops_->rename(file_, aside)) {
            eng::Log::error(file_.string() + ": cannot be kept aside as " + aside.string() + " (" +
                            errorText(err) + "); not saving over it");
            return false;
        }
        eng::Log::warn(file_.string() + ": damaged copy kept as " + aside.string());
        return true;
    }
    eng::Log::error(file_.string() + ": no free name to keep the damaged copy; not saving over it");
    return false;
}

// Each step runs only while `err` is 0, so the first failure is the one reported, and the rename
// over the file is reached only after write, fsync and close have succeeded.
bool RecordFile::writeAtomically(const std::string& bytes, bool keepOldAside) {
    const auto dir = file_.parent_path();
    const auto temp = withSuffix(file_, ".tmp");
    if (int err = ops_->createDirectories(dir)) {
        eng::Log::error(file_.string() + ": cannot create its folder (" + errorText(err) + ")");
        return false;
    }
    int fd = -1;
    if (int err = ops_->openForWrite(temp, fd)) {
        eng::Log::error(temp.string() + ": cannot be created (" + errorText(err) + ")");
        return false;
    }
    int err = 0;
    for (std::size_t at = 0; at < bytes.size() && !err;) {
        std::size_t written = 0;
        err = ops_->write(fd, bytes.data() + at, bytes.size() - at, written);
        // A write may take fewer bytes than offered: if 60 of 100 go out, the next round offers 40
        // from offset 60. Zero bytes without an error would repeat forever, so that counts as EIO.
        if (!err && written == 0) err = EIO;
        at += written;
    }
    if (!err) err = ops_->fsync(fd);
    // Closed after a failed write too, so the descriptor is not leaked.
    int closeErr = ops_->close(fd);
    if (!err) err = closeErr;
    // The damaged file moves aside only once its replacement is safely on disk.
    if (!err && keepOldAside && !setAside()) {
        ops_->unlink(temp);
        return false;
    }
    if (!err) err = ops_->rename(temp, file_);
    if (err) {
        ops_->unlink(temp);
        eng::Log::error(file_.string() + ": save failed (" + errorText(err) + "); the previous file stays");
        return false;
    }
    // The new name is in place; a failed folder sync only weakens durability, so it is just reported.
    if (int dirErr = ops_->fsyncDirectory(dir))
        eng::Log::warn(dir.string() + ": folder sync failed (" + errorText(dirErr) + ")");
    return true;
}

bool RecordFile::save(const std::vector<std::string>& records) {
    if (file_.empty()) return true; // kept in memory only
    if (unavailable_) {
        // Never read, so not known to be damaged: it may hold more than this run knows of.
        eng::Log::warn(file_.string() + ": not saved, it could not be read at start");
        return false;
    }
    std::string bytes(HEADER);
    bytes += '\n';
    // The whole text is built before the disk is touched, so one bad record refuses the save and
    // leaves the file as it was.
    for (const auto& r : records) {
        if (!validRecord(r)) {
            eng::Log::error(file_.string() + ": refusing to save a record that is not one line of text");
            return false;
        }
        bytes += hex8(eng::PrefsFile::crc32(r));
        bytes += ' ';
        bytes += r;
        bytes += '\n';
    }
    // If the damaged file has been deleted since the load, there is nothing to set aside, and
    // trying to rename it would fail the save.
    if (!writeAtomically(bytes, (damaged_ > 0 || unreadable_) && ops_->exists(file_))) return false;
    // Cleared only after success, so later saves do not set aside the sound file just written.
    damaged_ = 0;
    unreadable_ = false;
    return true;
}

} // namespace tw
