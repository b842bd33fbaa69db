#pragma once

#include "engine/prefs/PrefsFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng {

enum class PrefsLoadSource {
    Fresh,    // neither the store nor its backup existed
    Store,    // the store file was sound
    Backup,   // the store was missing, damaged or could not be read; its backup was sound
    Defaults, // files exist but none is sound; they stay on disk (see PrefsStore)
};

class FileOps;

// Integers by text key: all of the player's progress. The values live in memory and are used from
// the game's thread; save() encodes a snapshot and a writer thread puts it on disk, so a frame never
// waits for the disk.
//
// On disk there are `file`, its backup `file`.bak and, while a save runs, `file`.tmp beside them.
// A save writes and fsyncs the temporary file, turns the current store into the backup (only if that
// store is itself sound), renames the temporary file over the store and fsyncs the folder. Whatever
// step fails, or wherever the process dies, the store or the backup holds one complete earlier save.
//
// A damaged file (read to the end and found bad) is never overwritten or deleted: loading leaves it
// alone, and the next save that would replace it first renames it to <name>.corrupt-<n> (first free
// n), where it can be recovered. A file that could not be read at all (permission denied, an I/O
// error, too many open files, a folder or a FIFO under its name) is not known to be damaged: when
// it is the store, or a backup that may be newer than the store, the run plays on from what could
// be read and saves nothing (savesRefused()), so no save ever replaces progress it never saw.
// Opening never blocks, and a stale temporary file from a save that died is removed at load.
class PrefsStore {
public:
    using Logger = std::function<void(const std::string&)>;

    // `file` is the full path of the store (e.g. <pref dir>/prefs.dat); its folder is created on save.
    // `ops` defaults to the POSIX calls.
    explicit PrefsStore(std::filesystem::path file, std::shared_ptr<FileOps> ops = nullptr);
    // A store that lives in memory only: it starts empty, save() keeps nothing on disk and no writer
    // thread runs. For tools and checks that play the game without touching anyone's progress
    // (and that may fork the process: no thread or lock is held between calls).
    struct InMemory {};
    explicit PrefsStore(InMemory);
    // Finishes every queued save.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(const std::string& key, int defaultValue = 0) const;
    bool hasKey(const std::string& key) const;
    void setInt(const std::string& key, int value);
    void deleteAll();

    // Queues a durable save of the current state and returns at once. Only the newest queued state is
    // sure to be written; older ones still waiting are skipped, as the newer one contains them.
    void save();
    // Waits until every queued save has finished (shutdown, tests).
    void flush();

    PrefsLoadSource loadSource() const { return source_; }
    bool inMemory() const { return inMemory_; }
    // The last finished save failed (logged); the state is still in memory and goes out with the next save().
    bool lastSaveFailed() const { return lastSaveFailed_.load(); }
    // Why this run saves nothing (see above), or empty.
    const std::string& savesRefused() const { return refusal_; }
    const std::filesystem::path& path() const { return file_; }
    const std::filesystem::path& backupPath() const { return backup_; }

    // Where the store's one-line reports go, for every store in the process; it may be called from the
    // writer thread. An empty logger restores the default: stderr, prefixed "prefs: ".
    static void setLogger(Logger logger);

private:
    void load();
    void tidyTemporary();
    void run();
    // Writes the pending snapshot; called with `lock` held, returns with it held.
    void writePending(std::unique_lock<std::mutex>& lock);
    // Puts one encoded snapshot on disk; returns why it failed, or an empty string.
    std::string writeSnapshot(const std::string& bytes);
    std::string setAside(const std::filesystem::path& file);

    const std::filesystem::path file_;
    const std::filesystem::path backup_;
    const std::filesystem::path temp_;
    const std::filesystem::path dir_;
    const std::shared_ptr<FileOps> ops_;
    PrefsMap values_;
    const bool inMemory_ = false;
    PrefsLoadSource source_ = PrefsLoadSource::Fresh;
    std::string refusal_;
    std::atomic<bool> lastSaveFailed_{false};
    bool parentSynced_ = false; // writer thread only

    std::mutex mutex_;
    std::condition_variable wake_;     // a snapshot is pending or the store is closing
    std::condition_variable finished_; // a save has finished
    std::optional<std::string> pending_;
    std::uint64_t queued_ = 0;       // saves requested so far
    std::uint64_t finishedUpTo_ = 0; // every request up to this one has been written or skipped
    bool stopping_ = false;
    std::thread writer_; // last: starts once everything above exists
};

} // namespace eng
