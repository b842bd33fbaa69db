/*
 * Runs the art and sound jobs in parallel, packs the sprites into atlases and writes the game's
 * asset folder. generate drives it in stages: make everything in memory, sort sprites by atlas,
 * write atlases, sounds, icon and splash, then the manifest, and finally delete leftovers. Workers
 * write only to their own preallocated slots, and shared sets and maps are touched between the
 * parallel stages, so parallelFor needs locking only for errors.
 */
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/Families.h"
#include "tools/assetgen/Wav.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace tw::assetgen {

// The position in this list is the atlas index used throughout generate, and each name is also the
// stem of its output files.
const std::vector<std::string>& atlasNames() {
    static const std::vector<std::string> names = {
        "tiles", "background", "objects", "big_dog_house", "dog", "ui", "vornale_intro", "title_screen_new", "ending"};
    return names;
}

std::vector<ArtJob> artJobs() {
    std::vector<ArtJob> jobs;
    addTileJobs(jobs);
    addObjectJobs(jobs);
    addDogJobs(jobs);
    addUiJobs(jobs);
    addSequenceJobs(jobs);
    return jobs;
}

std::vector<ClipJob> clipJobs() {
    std::vector<ClipJob> jobs;
    addSfxJobs(jobs);
    addMusicJobs(jobs);
    return jobs;
}

// Workers draw indices from a shared counter, so each index is handed out at most once and slow
// items do not hold up the rest. fn must tolerate concurrent calls with different indices. With n
// = 0 one worker starts and returns at once.
void parallelFor(size_t n, int threads, const std::function<void(size_t)>& fn) {
    threads = std::max(1, std::min<int>(threads, static_cast<int>(n)));
    std::atomic<size_t> next{0};
    std::exception_ptr error;
    std::mutex errorMutex;
    auto worker = [&] {
        for (;;) {
            size_t i = next.fetch_add(1);
            if (i >= n) return;
            try {
                fn(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!error) error = std::current_exception();
                // Moving the counter to the end stops new items; those already running finish, and
                // the first exception is rethrown after the join.
                next = n;
            }
        }
    };
    if (threads == 1) {
        worker();
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
        for (auto& t : pool) t.join();
    }
    if (error) std::rethrow_exception(error);
}

namespace {
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // Writes beside the target and renames, so a failure to open the temporary file leaves the
    // existing one untouched.
    auto tmp = file;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file.string());
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::filesystem::rename(tmp, file);
}

// Files an older generator left behind would be loaded under names that no longer exist.
void removeStale(const std::filesystem::path& dir, const std::set<std::filesystem::path>& keep) {
    if (!std::filesystem::exists(dir)) return;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && !keep.count(e.path())) std::filesystem::remove(e.path());
    }
}
} // namespace

Report generate(const Options& opt) {
    const auto& names = atlasNames();
    std::vector<ArtJob> art = artJobs();
    std::vector<ClipJob> sound = clipJobs();

    // Art and sound jobs share one pool; the sound jobs are slow, so they go first.
    std::vector<SpriteList> artOut(art.size());
    std::vector<Clip> soundOut(sound.size());
    Image icon;
    size_t total = sound.size() + art.size() + 1;
    // With 3 sounds and 5 art jobs the total is 9: indices 0-2 are sounds, 3-7 are art (index 4 is
    // art[1]) and 8 is the icon.
    parallelFor(total, opt.jobs, [&](size_t i) {
        if (i < sound.size()) {
            soundOut[i] = sound[i].make();
            soundOut[i].name = sound[i].name;
        } else if (i < sound.size() + art.size()) {
            artOut[i - sound.size()] = art[i - sound.size()].make();
        } else {
            icon = drawAppIcon();
        }
    });

    std::map<std::string, size_t> atlasIndex;
    for (size_t i = 0; i < names.size(); ++i) atlasIndex[names[i]] = i;
    std::vector<SpriteList> perAtlas(names.size());
    std::set<std::string> seen;
    // Gathering in job order on one thread keeps the sprite order independent of which job
    // finished first.
    for (size_t j = 0; j < art.size(); ++j) {
        auto it = atlasIndex.find(art[j].atlas);
        if (it == atlasIndex.end()) throw std::logic_error("unknown atlas " + art[j].atlas);
        for (auto& s : artOut[j]) {
            // Names must be unique across all atlases, not just within one, since the set is
            // shared.
            if (!seen.insert(s.name).second) throw std::logic_error("sprite name used twice: " + s.name);
            perAtlas[it->second].push_back(std::move(s));
        }
    }

    std::set<std::filesystem::path> written;
    const auto atlasDir = opt.out / "atlases";
    std::vector<AtlasInfo> infos(names.size());
    std::vector<AtlasPage> pages(names.size());
    parallelFor(names.size(), opt.jobs, [&](size_t i) {
        pages[i] = buildAtlas(names[i], perAtlas[i]);
        writeAtlas(pages[i], atlasDir);
        infos[i] = pages[i].info;
        pages[i].image = Image(); // free the page as soon as it is on disk
    });
    // Filled outside the workers because the set has no lock. An output under a swept folder that
    // is not listed here gets deleted below.
    for (const auto& n : names) {
        written.insert(atlasDir / (n + ".png"));
        written.insert(atlasDir / (n + ".atlas"));
    }

    parallelFor(soundOut.size(), opt.jobs, [&](size_t i) {
        writeWav(soundOut[i], opt.out / (soundOut[i].name + ".wav"));
    });
    for (const auto& c : soundOut) written.insert(opt.out / (c.name + ".wav"));

    writePng(icon, opt.out / "icons" / "tumblewag.png");
    written.insert(opt.out / "icons" / "tumblewag.png");
    // The splash sits directly in the output folder, which is not swept, so it needs no entry in
    // the keep set.
    writePng(drawSplash(), opt.out / "splash.png");

    std::vector<std::string> manifest(seen.begin(), seen.end());
    for (const auto& c : soundOut) manifest.push_back(c.name);
    // Mixes clip names in among the already ordered sprite names, so the manifest does not depend
    // on job order.
    std::sort(manifest.begin(), manifest.end());
    std::string text;
    for (const auto& m : manifest) text += m + "\n";
    writeText(opt.out / "manifest.txt", text);

    // Cleaning comes after the writes, so an exception earlier leaves the old files in place.
    for (const char* sub : {"atlases", "sfx", "music", "icons"}) removeStale(opt.out / sub, written);

    // An empty path turns the sheet off. Writing it after the sweep means it survives even inside
    // a swept folder.
    if (!opt.contactSheet.empty()) writeContactSheet(perAtlas, names, opt.contactSheet);

    Report rep;
    rep.atlases = infos;
    rep.sprites = seen.size();
    rep.clips = soundOut.size();
    return rep;
}

} // namespace tw::assetgen
