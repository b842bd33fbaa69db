#include "tools/levelview/LevelView.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/core/GameController.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "game/level/LevelList.h"
#include "tools/levelview/Painter.h"

namespace tw::levelview {

namespace fs = std::filesystem;

namespace {

constexpr float kTile = 20;
constexpr int kRows = 17;
// Where the game's sky strip hangs: its camera parent sits at y -170, the strip 150 above that.
constexpr float kStripTop = -20;
constexpr int kStripLayer = -10;
constexpr eng::Color kPathColour{1, 0.25f, 0.7f, 1};

// A folder of its own for the run's saved progress (and a level file shown under its list name),
// removed at the end: a player's progress is never read or touched.
class Scratch {
public:
    Scratch() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string tmpl = (base / "tumblewag-levelview-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// A headless lockstep run whose progress lives in the scratch folder.
eng::EngineConfig scratchConfig(const Scratch& scratch) {
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.lockstep = true;
    cfg.mute = true;
    cfg.quietLog = true;
    cfg.prefsDir = scratch.dir() / "prefs";
    return cfg;
}

// While it lives, the engine's log lines go to `log` only, and the scratch store's reports nowhere.
class QuietRun {
public:
    explicit QuietRun(std::string& log) {
        eng::Log::setCapture(&log);
        eng::PrefsStore::setLogger([](const std::string&) {});
    }
    ~QuietRun() {
        eng::Log::setCapture(nullptr);
        eng::PrefsStore::setLogger({});
    }
    QuietRun(const QuietRun&) = delete;
    QuietRun& operator=(const QuietRun&) = delete;
};

bool readText(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

eng::Object* rootOf(eng::Object* o) {
    while (o->parent()) o = o->parent();
    return o;
}

// The bitmap text's glyphs, in the order the game's text component numbers them.
const eng::Sprite* glyphOf(eng::Resources& res, char c) {
    static const std::string order = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,";
    const std::size_t i = order.find(c);
    if (i == std::string::npos) return nullptr;
    const std::string name = std::string("text/char_") + (i < 10 ? "0" : "") + std::to_string(i);
    return res.hasSprite(name) ? res.sprite(name) : nullptr;
}

// The level whose columns hold world x, or -1.
int levelAt(float x) {
    for (int i = 0; i < LEVEL_LIST_SIZE; ++i) {
        Level* l = GameController::getLevel(i);
        if (l && l->levelSize > 0 && x >= kTile * l->offset && x < kTile * (l->offset + l->levelSize)) return i;
    }
    return -1;
}

} // namespace

HeadPath playReplay(const fs::path& replay, const std::vector<fs::path>& dataDirs) {
    HeadPath out;
    std::error_code ec;
    if (!fs::is_regular_file(replay, ec)) {
        out.error = replay.string() + ": cannot be read";
        return out;
    }
    Scratch scratch;
    if (scratch.dir().empty()) {
        out.error = "cannot make a scratch folder";
        return out;
    }
    eng::EngineConfig cfg = scratchConfig(scratch);
    cfg.dataDirs = dataDirs;
    cfg.replayFile = replay;
    std::string log;
    {
        QuietRun quiet(log);
        // As the app starts a replay: at the start level its header names, else at the intro.
        Session session({cfg, {}, -1});
        eng::Engine& engine = session.engine();
        const GameController* life = nullptr;
        while (engine.runFrame()) {
            GameController* gc = GameController::instance;
            if (engine.currentScene() != "Game" || !gc || !gc->dog) continue;
            if (gc != life) out.lives.emplace_back(), life = gc;
            const eng::Vec3 head = gc->dog->object().worldPosition();
            const int i = levelAt(head.x);
            if (i < 0) continue;
            const float x = head.x - kTile * GameController::getLevel(i)->offset;
            auto& points = out.lives.back();
            if (points.empty() || points.back().level != i || points.back().x != x || points.back().y != head.y)
                points.push_back({i, x, head.y});
        }
        engine.prefs().flush();
    }
    if (log.find(replay.string() + ":1: not a replay file") != std::string::npos ||
        log.find("cannot read the replay") != std::string::npos)
        out.error = replay.string() + ": not a replay file";
    else if (out.lives.empty())
        out.error = replay.string() + ": the replay never reaches the game";
    return out;
}

int firstIndexOf(const std::string& levelName) {
    for (int i = 0; i < LEVEL_LIST_SIZE; ++i)
        if (levelName == LEVEL_LIST[i].name) return i;
    return -1;
}

ViewResult render(const ViewRequest& rq) {
    ViewResult result;
    int first = rq.first, last = rq.last;
    std::string fileText;
    if (!rq.file.empty()) {
        if (!readText(rq.file, fileText)) {
            result.error = rq.file.string() + ": cannot be read";
            return result;
        }
        first = last = rq.index >= 0 ? rq.index : firstIndexOf(rq.file.stem().string());
        if (first < 0) {
            result.error = rq.file.string() + ": no level of the level list is named \"" + rq.file.stem().string() +
                           "\"; say which index to show it at with --index";
            return result;
        }
    }
    if (first < 0 || last < first || last >= LEVEL_LIST_SIZE) {
        result.error = "levels " + std::to_string(first) + "-" + std::to_string(last) + ": the strip's indexes are 0-" +
                       std::to_string(LEVEL_LIST_SIZE - 1);
        return result;
    }

    std::vector<std::vector<HeadPoint>> headRuns;
    if (!rq.replay.empty()) {
        HeadPath path = playReplay(rq.replay, rq.dataDirs);
        if (!path.error.empty()) {
            result.error = path.error;
            return result;
        }
        headRuns = std::move(path.lives);
    }

    Scratch scratch;
    if (scratch.dir().empty()) {
        result.error = "cannot make a scratch folder";
        return result;
    }
    eng::EngineConfig cfg = scratchConfig(scratch);
    if (!rq.file.empty()) {
        // The file stands in for the level-list name it is shown as.
        const fs::path levels = scratch.dir() / "data" / "levels";
        std::error_code ec;
        fs::create_directories(levels, ec);
        std::ofstream(levels / (std::string(LEVEL_LIST[first].name) + ".xml"), std::ios::binary) << fileText;
        cfg.dataDirs.push_back(scratch.dir() / "data");
    }
    cfg.dataDirs.insert(cfg.dataDirs.end(), rq.dataDirs.begin(), rq.dataDirs.end());

    std::string log;
    {
        QuietRun quiet(log);
        // The game started at the first level shown, as a player who reached it would have it: the
        // game controller builds its window around that player's dog house.
        Session session({cfg, {}, first});
        eng::Engine& engine = session.engine();
        GameController* gc = GameController::instance;
        if (!gc) {
            result.error = "the game scene has no game controller";
        } else {
            // The rest of the range, each placed after the one before it, as streaming places them.
            for (int i = first; i <= last; ++i) {
                if (GameController::levels[i]) continue;
                float pos = 0;
                for (int j = i - 1; j >= 0; --j)
                    if (Level* prev = GameController::getLevel(j); prev && prev->levelSize > 0) {
                        pos = static_cast<float>(prev->offset + prev->levelSize);
                        break;
                    }
                gc->createLevelXml(i, pos, true);
            }
            for (int s = 0; s < rq.steps; ++s) engine.runFrame();

            std::set<eng::Object*> shown;
            std::vector<LevelSpan> spans;
            float left = 1e30f, right = -1e30f;
            for (int i = first; i <= last; ++i) {
                Level* l = GameController::getLevel(i);
                if (!l || l->levelSize <= 0) continue;
                shown.insert(GameController::levels[i]);
                spans.push_back({i, LEVEL_LIST[i].name, kTile * l->offset, l->levelSize});
                left = std::min(left, kTile * l->offset);
                right = std::max(right, kTile * (l->offset + l->levelSize));
            }
            if (spans.empty()) {
                result.error = "no level of " + std::to_string(first) + "-" + std::to_string(last) + " has a level file";
            } else {
                // The levels' objects and the dog, whose head, legs and body pieces are objects of their
                // own; not the camera's sky and overlay, and no level outside the range.
                auto drawn = [&](eng::Object* root) {
                    if (root->getComponent<Level>()) return shown.count(root) != 0;
                    return !root->getComponentInChildren<eng::Camera>();
                };
                std::vector<SpriteDraw> items;
                for (eng::SpriteRenderer* r : engine.renderers()) {
                    if (!r->enabled || !r->sprite || r->isDestroyed()) continue;
                    eng::Object& o = r->object();
                    if (!o.activeInHierarchy() || o.isDestroyed()) continue;
                    if (!drawn(rootOf(&o))) continue;
                    items.push_back({r->sprite, o.worldMatrix(), r->color, r->sortingLayer, r->sortingOrder,
                                     o.worldPosition().z, r->creationOrder()});
                }
                sortForDrawing(items);
                Painter painter(left, 0, right - left, kTile * kRows, rq.pixelsPerUnit);
                if (eng::Camera* cam = engine.mainCamera()) painter.fill(cam->background);
                eng::Resources& res = engine.resources();
                if (res.hasSprite("background/strip")) painter.repeat(*res.sprite("background/strip"), kStripTop, kStripLayer);
                for (const SpriteDraw& d : items) painter.draw(d);
                if (rq.grid) painter.grid(spans, [&](char c) { return glyphOf(res, c); });
                for (const auto& run : headRuns) {
                    // Only the stretches inside the levels shown, placed by their level.
                    std::vector<eng::Vec2> points;
                    auto flush = [&] {
                        if (points.size() > 1) painter.path(points, kPathColour);
                        points.clear();
                    };
                    for (const HeadPoint& p : run) {
                        auto span = std::find_if(spans.begin(), spans.end(), [&](const LevelSpan& l) { return l.index == p.level; });
                        if (span == spans.end()) {
                            flush();
                            continue;
                        }
                        points.push_back({span->left + p.x, p.y});
                    }
                    flush();
                }
                if (!painter.save(rq.out, result.error)) {
                    // error set by save
                } else {
                    result.width = painter.pixelWidth();
                    result.height = painter.pixelHeight();
                }
            }
        }
        engine.prefs().flush();
    }
    // What the game said about the content, leaving out the levels the window built beside the range.
    std::set<std::string> outside, inside;
    for (int i = 0; i < LEVEL_LIST_SIZE; ++i)
        ((i >= first && i <= last) ? inside : outside).insert(std::string("levels/") + LEVEL_LIST[i].name + ".xml");
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("warning: ", 0) != 0 && line.rfind("error: ", 0) != 0) continue;
        const bool elsewhere = std::any_of(outside.begin(), outside.end(), [&](const std::string& f) {
            return !inside.count(f) && line.find(f) != std::string::npos;
        });
        if (!elsewhere) result.warnings.push_back(line);
    }
    return result;
}

} // namespace tw::levelview
