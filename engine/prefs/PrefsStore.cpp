#include "engine/prefs/PrefsStore.h"

#include "engine/prefs/FileOps.h"

#include <cerrno>
#include <iostream>
#include <system_error>

namespace eng {
namespace {

std::mutex& loggerMutex() {
    static std::mutex m;
    return m;
}

PrefsStore::Logger& loggerSlot() {
    static PrefsStore::Logger logger;
    return logger;
}

void log(const std::string& line) {
    std::lock_guard lock(loggerMutex());
    if (loggerSlot())
        loggerSlot()(line);
    else
        std::cerr << "prefs: " << line << '\n';
}

std::string errorText(int err) {
    return FileOps::errorText(err);
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.native() + suffix);
}

struct FileCheck {
    // Damaged: read to the end and found bad. Unavailable: could not be opened or read (permission,
    // an I/O error, too many open files, not a regular file), so nothing is known of its content.
    enum Kind { Missing, Sound, Damaged, Unavailable } kind = Missing;
    PrefsMap entries;
    std::string why;
};

FileCheck check(FileOps& ops, const std::filesystem::path& file) {
    FileCheck result;
    std::string bytes;
    const int err = ops.readWhole(file, PrefsFile::MAX_FILE_SIZE, bytes);
    if (err == ENOENT) return result;
    result.kind = FileCheck::Damaged;
    if (err == EFBIG) {
        result.why = "too large (over " + std::to_string(PrefsFile::MAX_FILE_SIZE) + " bytes)";
    } else if (err) {
        result.kind = FileCheck::Unavailable;
        result.why = FileOps::errorText(err);
    } else if (PrefsFile::decode(bytes, result.entries, result.why)) {
        result.kind = FileCheck::Sound;
    }
    return result;
}

std::string describe(const std::filesystem::path& file, const FileCheck& c) {
    switch (c.kind) {
    case FileCheck::Missing:
        return file.string() + " is missing";
    case FileCheck::Sound:
        return file.string() + " is sound";
    case FileCheck::Damaged:
        return file.string() + " is damaged (" + c.why + ")";
    case FileCheck::Unavailable:
        break;
    }
    return file.string() + " could not be read (" + c.why + ")";
}

#ifdef __EMSCRIPTEN__
// The browser build has no threads. Its folder lives in memory, so a save takes microseconds there
// and the frame still never waits: making it durable is the platform's asynchronous job.
constexpr bool kWriterThread = false;
#else
constexpr bool kWriterThread = true;
#endif

} // namespace

void PrefsStore::setLogger(Logger logger) {
    std::lock_guard lock(loggerMutex());
    loggerSlot() = std::move(logger);
}

PrefsStore::PrefsStore(std::filesystem::path file, std::shared_ptr<FileOps> ops)
    : file_(std::move(file))
    , backup_(withSuffix(file_, ".bak"))
    , temp_(withSuffix(file_, ".tmp"))
    , dir_(file_.parent_path())
    , ops_(ops ? std::move(ops) : std::make_shared<FileOps>()) {
    load();
    if (kWriterThread) writer_ = std::thread([this] { run(); });
}

PrefsStore::PrefsStore(InMemory)
    : inMemory_(true) {}

PrefsStore::~PrefsStore() {
    if (inMemory_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void PrefsStore::load() {
    tidyTemporary();
    FileCheck store = check(*ops_, file_);
    if (store.kind == FileCheck::Sound) {
        values_ = std::move(store.entries);
        source_ = PrefsLoadSource::Store;
        log("loaded " + std::to_string(values_.size()) + " keys from " + file_.string());
        return;
    }
    FileCheck backup = check(*ops_, backup_);
    // A file that could not be read may hold the newest progress. Nothing may be saved over it, or
    // set aside, in this run: the player would come back to an older game.
    const bool storeUnread = store.kind == FileCheck::Unavailable;
    if (storeUnread || backup.kind == FileCheck::Unavailable) {
        refusal_ = storeUnread ? describe(file_, store) : describe(backup_, backup);
        std::string line = refusal_;
        if (backup.kind == FileCheck::Sound) {
            values_ = std::move(backup.entries);
            source_ = PrefsLoadSource::Backup;
            line +=
                "; playing on from the " + std::to_string(values_.size()) + " keys of " + backup_.string();
        } else {
            source_ = PrefsLoadSource::Defaults;
            line += "; " + (storeUnread ? describe(backup_, backup) : describe(file_, store)) +
                    "; starting empty";
        }
        log(line + ". Progress will not be saved this run, and the files are left as they are");
        return;
    }
    const std::string storeState = describe(file_, store);
    if (backup.kind == FileCheck::Sound) {
        values_ = std::move(backup.entries);
        source_ = PrefsLoadSource::Backup;
        log(storeState + "; loaded " + std::to_string(values_.size()) + " keys from " + backup_.string());
    } else if (store.kind == FileCheck::Missing && backup.kind == FileCheck::Missing) {
        source_ = PrefsLoadSource::Fresh;
        log("no saved preferences at " + file_.string() + ", starting fresh");
    } else {
        source_ = PrefsLoadSource::Defaults;
        log(storeState + " and " + describe(backup_, backup) + "; starting empty, the files are kept");
    }
}

void PrefsStore::tidyTemporary() {
    // A save that died before its rename leaves its temporary file behind; the store and the backup
    // never depend on it. Anything but a regular file under that name is left alone.
    int fd = -1;
    if (ops_->openForRead(temp_, fd) != 0) return;
    ops_->close(fd);
    if (ops_->unlink(temp_) == 0) log("removed " + temp_.string() + ", left by a save that did not finish");
}

int PrefsStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool PrefsStore::hasKey(const std::string& key) const {
    return values_.contains(key);
}

void PrefsStore::setInt(const std::string& key, int value) {
    values_.insert_or_assign(key, value);
}

void PrefsStore::deleteAll() {
    values_.clear();
}

void PrefsStore::save() {
    if (inMemory_) return;
    if (!refusal_.empty()) {
        // Said once at load and once here; later saves of the run stay quiet.
        if (!lastSaveFailed_.exchange(true)) log("not saved, the files are left as they are: " + refusal_);
        return;
    }
    // Encoded here rather than on the writer so the map never has to be shared between threads.
    std::string bytes = PrefsFile::encode(values_);
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(bytes);
        ++queued_;
    }
    if (!kWriterThread) {
        std::unique_lock lock(mutex_);
        writePending(lock);
        return;
    }
    wake_.notify_one();
}

void PrefsStore::flush() {
    if (inMemory_) return;
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return finishedUpTo_ == queued_; });
}

void PrefsStore::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        writePending(lock);
    }
}

void PrefsStore::writePending(std::unique_lock<std::mutex>& lock) {
    const std::string bytes = std::move(*pending_);
    pending_.reset();
    const std::uint64_t request = queued_;
    lock.unlock();

    std::string failure;
    try {
        failure = writeSnapshot(bytes);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) log("save failed, progress kept in memory: " + failure);

    lock.lock();
    lastSaveFailed_ = !failure.empty();
    finishedUpTo_ = request;
    finished_.notify_all();
}

std::string PrefsStore::setAside(const std::filesystem::path& file) {
    for (int n = 1; n <= 100000; ++n) {
        const std::filesystem::path aside = withSuffix(file, (".corrupt-" + std::to_string(n)).c_str());
        if (ops_->exists(aside)) continue;
        if (int err = ops_->rename(file, aside))
            return "rename " + file.string() + " to " + aside.string() + ": " + errorText(err);
        log("kept unreadable " + file.string() + " as " + aside.string());
        return {};
    }
    return "no free name to set " + file.string() + " aside";
}

std::string PrefsStore::writeSnapshot(const std::string& bytes) {
    FileOps& ops = *ops_;
    if (bytes.size() > PrefsFile::MAX_FILE_SIZE)
        return std::to_string(bytes.size()) + " bytes is over the " +
               std::to_string(PrefsFile::MAX_FILE_SIZE) + " byte limit a load accepts";
    if (int err = ops.createDirectories(dir_))
        return "create folder " + dir_.string() + ": " + errorText(err);

    int fd = -1;
    if (int err = ops.openForWrite(temp_, fd)) {
        ops.unlink(temp_);
        return "create " + temp_.string() + ": " + errorText(err);
    }
    std::string failure;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t written = 0;
        int err = ops.write(fd, bytes.data() + at, bytes.size() - at, written);
        if (!err && written == 0) err = EIO; // no progress would loop forever
        if (err) {
            failure = "write " + temp_.string() + ": " + errorText(err);
            break;
        }
        at += written;
    }
    if (failure.empty())
        if (int err = ops.fsync(fd)) failure = "fsync " + temp_.string() + ": " + errorText(err);
    if (int err = ops.close(fd); err && failure.empty())
        failure = "close " + temp_.string() + ": " + errorText(err);
    if (!failure.empty()) {
        ops.unlink(temp_);
        return failure;
    }

    // The store becomes the backup only when it is sound, so a good backup is never traded for garbage.
    bool rotated = false;
    FileCheck store = check(ops, file_);
    if (store.kind == FileCheck::Unavailable) {
        // Not known to be damaged, so it is neither replaced nor moved; the next save tries again.
        failure = describe(file_, store) + ", so nothing replaced it";
    } else if (store.kind == FileCheck::Damaged) {
        failure = setAside(file_);
    } else if (store.kind == FileCheck::Sound) {
        // The backup is older than a sound store, so one that cannot be read only moves aside.
        if (const FileCheck::Kind b = check(ops, backup_).kind;
            b == FileCheck::Damaged || b == FileCheck::Unavailable)
            failure = setAside(backup_);
        if (failure.empty()) {
            if (int err = ops.rename(file_, backup_))
                failure = "rename " + file_.string() + " to " + backup_.string() + ": " + errorText(err);
            else
                rotated = true;
        }
    }
    if (failure.empty()) {
        if (int err = ops.rename(temp_, file_)) {
            failure = "rename " + temp_.string() + " to " + file_.string() + ": " + errorText(err);
            // Put the previous store back where the next load looks first.
            if (rotated)
                if (int undo = ops.rename(backup_, file_))
                    failure += "; moving the backup back also failed: " + errorText(undo);
        }
    }
    if (!failure.empty()) {
        ops.unlink(temp_);
        return failure;
    }
    // The new store is in place but not yet known to survive a power cut: still a failure to report.
    if (int err = ops.fsyncDirectory(dir_))
        return "fsync folder " + (dir_.empty() ? std::string(".") : dir_.string()) + ": " + errorText(err);
    // The folder itself may be new this run, made by someone else (the engine's log, SDL): once per
    // store, its own name is made durable too.
    if (!parentSynced_ && !dir_.empty()) {
        if (int err = ops.fsyncFolderName(dir_))
            return "fsync folder " + dir_.parent_path().string() + ": " + errorText(err);
        parentSynced_ = true;
    }
    return {};
}

} // namespace eng
