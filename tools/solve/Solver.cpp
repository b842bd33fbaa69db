#include "tools/solve/Solver.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/InputRecorder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/core/StartPoint.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "game/level/LevelList.h"
#include "game/level/TileNames.h"
#include "game/objects/ColourTile.h"
#include "game/objects/DiceBlade.h"
#include "game/objects/Door.h"
#include "game/objects/DoorButton.h"
#include "game/objects/Hand.h"
#include "game/objects/Key.h"
#include "game/objects/Spinner.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/Ending.h"
#include "game/ui/TransitionController.h"
#include "game/ui/UIController.h"
#include "tools/solve/GameProbe.h"
#include "tools/solve/OpenCells.h"

namespace tw::kit {

namespace fs = std::filesystem;
using D = dog::DIRECTION;
using S = dog::STATE;

const char* goalName(Goal g) {
    switch (g) {
    case Goal::Cross: return "cross";
    case Goal::Gems: return "gems";
    case Goal::Ending: return "ending";
    }
    return "?";
}

namespace {

// ---------------------------------------------------------------------------------------------
// What travels between the search and its states

enum class Act : std::uint8_t { Swipe, Wait, Continue, Back };

struct Action {
    Act kind = Act::Continue;
    std::uint8_t dir = 0;
};

constexpr int MAX_GEMS = 64;
constexpr int MAX_ACTIONS = 6;
constexpr std::uint16_t FAR = OpenCells::FAR; // no way there over open cells

enum class Status : std::uint8_t { Choice, Dead, Goal, Useless };

struct Report {
    std::uint32_t id = 0;
    Status status = Status::Useless;
    std::uint8_t state = 0, headDir = 0, standDir = 0;
    std::uint8_t dialog = 0, blocked = 0, nGems = 0, zygote = 0;
    std::int32_t gen = 0; // forks since the process's zygote
    std::int32_t extendTimer = 0;
    std::int32_t frames = 0;
    std::uint64_t hash = 0;
    std::uint64_t gemMask = 0;
    float headX = 0, headY = 0;
    std::uint16_t hCross = FAR;
    std::uint16_t hGem[MAX_GEMS]{};
    char cause[80]{};
};

// The root's first word: the gems of the level, in the order of every report's mask.
struct Hello {
    std::uint32_t magic = 0x68656c6f;
    std::int32_t count = 0;
    std::int32_t column[MAX_GEMS]{}, row[MAX_GEMS]{}, value[MAX_GEMS]{};
    std::uint8_t sealed[MAX_GEMS]{}; // no open way leads there from the dog, whatever opens or moves
};

struct Command {
    enum Kind : std::uint8_t { Expand, Write, Quit, Dump, Rebirth } kind = Quit;
    std::uint8_t count = 0;
    std::int64_t from = 0;         // Dump: the first frame to write
    std::uint64_t hash = 0;        // Rebirth: the state the keys must lead to
    std::uint32_t ids[MAX_ACTIONS]{};
    Action acts[MAX_ACTIONS]{};
    char path[1024]{};
    char header[512]{};
};

bool sendAll(int fd, const void* p, std::size_t n) {
    return ::send(fd, p, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
}

template <class T> bool receive(int fd, T& out) {
    ssize_t got = ::recv(fd, &out, sizeof out, 0);
    return got == static_cast<ssize_t>(sizeof out);
}

// ---------------------------------------------------------------------------------------------
// A state: one process holding a paused game

struct Grid {
    int cols = 0;
    static constexpr int ROWS = 17;
    std::vector<std::uint8_t> solid; // 0 open, 1 solid, 2 deadly
    std::vector<std::uint16_t> cross;
    std::vector<std::vector<std::uint16_t>> gem;
    std::vector<const eng::Object*> opens; // colour tiles and door pieces: solid only while lit or shut
    std::size_t levers = 0;                 // colour switches and keys on the grid
    std::vector<std::vector<std::pair<int, int>>> pipes; // by cell: the mouths a pipe leads to from there
    std::size_t at(int c, int r) const { return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + c; }
};

struct World {
    std::unique_ptr<Session> session;
    eng::Engine* engine = nullptr;
    std::unique_ptr<GameProbe> probe;
    int level = -1;
    Goal goal = Goal::Cross;
    int startLevel = -1;
    std::vector<GemSpot> gems;
    float edge = 0;
    Grid grid;
    std::string socketName;
    std::vector<std::pair<std::string, int>> history; // frame lines, run-length
    std::vector<std::uint32_t> keys;                  // the keys of every frame, to repeat them
    long frames = 0;
    std::uint32_t id = 0;
    int gen = 0;         // forks since this process's zygote
    bool zygote = false; // kept to fork from, never changed itself
};

World* gw = nullptr;

void frame(std::uint32_t keys) {
    eng::InputState in{};
    in.keyboardPresent = true;
    in.keysDown = keys;
    gw->engine->injectInput(in);
    gw->engine->runFrame();
    gw->keys.push_back(keys);
    eng::InputRecorder::Frame f = gw->engine->lastFrame();
    f.repeat = 1;
    std::string line = eng::InputRecorder::formatFrame(f);
    if (!gw->history.empty() && gw->history.back().first == line)
        ++gw->history.back().second;
    else
        gw->history.emplace_back(std::move(line), 1);
    ++gw->frames;
}

std::uint32_t keyOf(D d) {
    switch (d) {
    case D::UP: return static_cast<std::uint32_t>(eng::Key::Up);
    case D::DOWN: return static_cast<std::uint32_t>(eng::Key::Down);
    case D::LEFT: return static_cast<std::uint32_t>(eng::Key::Left);
    case D::RIGHT: return static_cast<std::uint32_t>(eng::Key::Right);
    default: return 0;
    }
}

bool dialogOpen() {
    GameController* gc = gw->probe->game();
    return gc && gc->ui && gc->ui->checkpoint && gc->ui->checkpoint->isOpen();
}

Level* levelUnder(const eng::Object* o) {
    for (const eng::Object* p = o; p; p = p->parent())
        if (Level* l = p->getComponent<Level>()) return l;
    return nullptr;
}

bool nextLevelEmpty() {
    const Level* next = gw->probe->level(gw->level + 1);
    return gw->level + 1 >= LEVEL_LIST_SIZE || (next && next->tiles.empty());
}

std::uint64_t gemMask() {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < gw->gems.size() && i < MAX_GEMS; ++i)
        if (gw->probe->taken(gw->gems[i])) m |= 1ull << i;
    return m;
}

bool allGems() {
    const std::size_t n = std::min<std::size_t>(gw->gems.size(), MAX_GEMS);
    return gemMask() == (n == 64 ? ~0ull : (1ull << n) - 1);
}

Ending* theEnding() {
    if (gw->engine->currentScene() != TransitionController::ENDING) return nullptr;
    for (eng::Object* root : gw->engine->world().roots())
        if (Ending* e = root->getComponentInChildren<Ending>()) return e;
    return nullptr;
}

// The ending shows the share of the gems collected.
bool endingShown() {
    Ending* e = theEnding();
    return e && e->percentageContainer && e->percentageContainer->activeSelf();
}

bool goalReached() {
    if (gw->goal == Goal::Ending) return endingShown();
    if (!gw->probe->dogAlive()) return false;
    if (GameController::currentLevelIndex <= gw->level || !gw->probe->beyondRightEdge(gw->level)) return false;
    if (DogController::state != S::IDLE && !nextLevelEmpty()) return false;
    return gw->goal == Goal::Cross || allGems();
}

// --- The grid of open and solid cells, and walking distances over it -------------------------

// The grid's size with every pipe of the levels built linking its two mouths; nothing solid yet.
OpenCells pipedCells(const Grid& g) {
    OpenCells cells(g.cols, Grid::ROWS);
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i)
        if (const Level* l = gw->probe->level(i))
            for (const Level::Connection& k : l->connections)
                cells.linkPipe({l->offset + k.xStart, k.yStart}, {l->offset + k.xEnd, k.yEnd});
    return cells;
}

// A hazard that travels will have moved on by the time the dog gets there: where it stands when
// the grid is made is no wall, or a blade starting in a passage one cell high would seal the walk
// for the whole search.
bool travels(const eng::Object& o) {
    return o.getComponent<DiceBlade>() || o.getComponent<Spinner>() || o.getComponent<Hand>();
}

void buildGrid() {
    Grid& g = gw->grid;
    const Level* target = gw->probe->level(gw->level);
    const int edgeCol = target->offset + target->levelSize;
    int cols = edgeCol + 3;
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i)
        if (const Level* l = gw->probe->level(i)) cols = std::max(cols, l->offset + l->levelSize);
    g.cols = cols;
    g.solid.assign(static_cast<std::size_t>(cols) * Grid::ROWS, 0);
    // What can open is no wall to the distances: colour tiles swap, doors slide away. Only what
    // never moves stands in the way of the walk the search is guided by.
    std::unordered_set<const eng::Object*> opens;
    g.levers = 0;
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
        const Level* l = gw->probe->level(i);
        if (!l) continue;
        opens.insert(l->colourTiles.begin(), l->colourTiles.end());
        opens.insert(l->doorBodies.begin(), l->doorBodies.end());
        for (const eng::Object* d : l->doors)
            if (const Door* door = d->getComponent<Door>()) opens.insert(door->doorBodies.begin(), door->doorBodies.end());
        g.levers += l->colourSwitches.size() + l->keys.size() + l->buttons.size();
    }
    g.opens.assign(opens.begin(), opens.end());
    eng::Physics& physics = gw->engine->physics();
    physics.syncTransforms();
    std::vector<eng::Collider*> hits;
    for (int r = 0; r < Grid::ROWS; ++r)
        for (int c = 0; c < cols; ++c) {
            hits.clear();
            physics.overlapCircleAll({20.0f * c + 10, -20.0f * r - 10}, 4, ~0u, hits);
            std::uint8_t v = 0;
            for (eng::Collider* h : hits) {
                if (!levelUnder(&h->object()) || opens.count(&h->object()) || travels(h->object())) continue;
                if (h->tag() == "deadly") v = 2;
                else if (v == 0 && !h->isTrigger) v = 1;
            }
            g.solid[g.at(c, r)] = v;
        }
    // A pipe is one step from one mouth to the other, so the distance leads the search into the
    // mouth that brings it closer instead of along rock it cannot cross.
    OpenCells open = pipedCells(g);
    open.solid = g.solid;
    g.pipes = open.links;
    auto bfs = [&](const std::vector<std::pair<int, int>>& targets) { return open.distancesFrom(targets); };
    std::vector<std::pair<int, int>> beyond;
    for (int r = 0; r < Grid::ROWS; ++r)
        for (int c = edgeCol; c < cols; ++c)
            if (g.solid[g.at(c, r)] == 0) beyond.emplace_back(c, r);
    g.cross = bfs(beyond);
    g.gem.clear();
    for (const GemSpot& gem : gw->gems) {
        const int c = target->offset + gem.column, r = gem.row;
        std::vector<std::pair<int, int>> cells{{c, r}};
        if (gem.value == 5) cells = {{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
        g.gem.push_back(bfs(cells));
    }
}

// Which gems no way over the grid can reach from the dog, taking everything that can open, move,
// break or kill as open and every pipe as a passage between its mouths: only rock, crates and
// metal stop it. A gem this rules out is out of reach in every play.
std::vector<bool> sealedGems() {
    const Grid& g = gw->grid;
    OpenCells open = pipedCells(g);
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
        const Level* l = gw->probe->level(i);
        if (!l) continue;
        for (const Tile& t : l->tiles) {
            const int c = l->offset + t.xT, r = -t.yT;
            if (!open.inside(c, r)) continue;
            if (autoTileType(t.type) == AutoTile::GROUND || t.type == "grab_tile1" || t.type == "grab_tile2" ||
                t.type == "metal_tile")
                open.solid[open.at(c, r)] = 1;
        }
    }
    std::vector<std::pair<int, int>> start;
    const eng::Vec2 head = *gw->probe->dogPosition();
    const int hc = static_cast<int>(std::floor(head.x / 20.0f)), hr = static_cast<int>(std::floor(-head.y / 20.0f));
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (open.inside(hc + dc, hr + dr) && !open.solid[open.at(hc + dc, hr + dr)])
                start.emplace_back(hc + dc, hr + dr);
    const std::vector<std::uint16_t> d = open.distancesFrom(start);
    auto seen = [&](int c, int r) { return d[open.at(c, r)] != OpenCells::FAR; };
    std::vector<bool> out;
    const Level* target = gw->probe->level(gw->level);
    for (const GemSpot& gem : gw->gems) {
        const int c = target->offset + gem.column, r = gem.row;
        bool reached = false;
        // A big gem sits on its cell's bottom-right corner and can be taken from any of four cells.
        const int span = gem.value == 5 ? 2 : 1;
        for (int dr = 0; dr < span; ++dr)
            for (int dc = 0; dc < span; ++dc)
                if (c + dc < g.cols && r + dr < Grid::ROWS && seen(c + dc, r + dr)) reached = true;
        out.push_back(!reached);
    }
    return out;
}

std::uint16_t distanceAt(const std::vector<std::uint16_t>& field, eng::Vec2 p) {
    const Grid& g = gw->grid;
    const int c = static_cast<int>(std::floor(p.x / 20.0f)), r = static_cast<int>(std::floor(-p.y / 20.0f));
    std::uint32_t best = FAR;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const int cc = c + dc, rr = r + dr;
            if (cc < 0 || cc >= g.cols || rr < 0 || rr >= Grid::ROWS) continue;
            const std::uint32_t v = field[g.at(cc, rr)] + static_cast<std::uint32_t>(dc != 0 || dr != 0);
            best = std::min(best, v);
        }
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(best, FAR));
}

// The distances above walk through every colour gate and door, as if all were open. Where the way
// to a target is shut as the level stands, the walk is taken again (pipes and all) over the level
// as it is: in two layers, the colours as they are and swapped, joined at the cells beside a switch
// (a touch and a landing swap every colour of the level), with the doors as they are. A target
// that still cannot be reached so is behind a button door or waits for keys. Buttons: a level's
// button doors open only while every one of its buttons is held, so the head must still reach each
// button the body does not hold and go on from there as if the doors were open (the body holds
// them while the head goes through); the walk is the worst of those, or the open walk from the
// head once the body holds them all, for the level whose buttons give the best. Going by the
// nearest button alone parks the search on the one beside the door, and counting the buttons
// already held turns it back from the door it has just opened. Keys: the keys still out come first, each one a tier, then the walk
// to the nearest. Without this the search piles up against a lit gate or a shut door, never
// turning back for the switch, the button or the key behind it.
constexpr std::uint16_t KEY_TIER = 100;

void takeDetours(Report& r, eng::Vec2 head) {
    const Grid& g = gw->grid;
    if (g.levers == 0) return;
    const std::size_t cells = g.solid.size();
    // Layer 0: the level as it stands; layer 1: its colours swapped.
    std::vector<std::uint8_t> solid[2] = {g.solid, g.solid};
    auto mark = [&](std::vector<std::uint8_t>& grid, eng::Vec2 corner) {
        // A piece's origin is its cell's top-left corner; one sliding between cells takes both.
        const float fc = corner.x / 20.0f, fr = -corner.y / 20.0f;
        for (int c = static_cast<int>(std::floor(fc + 0.05f)); c <= static_cast<int>(std::ceil(fc - 0.05f)); ++c)
            for (int rr = static_cast<int>(std::floor(fr + 0.05f)); rr <= static_cast<int>(std::ceil(fr - 0.05f)); ++rr)
                if (c >= 0 && c < g.cols && rr >= 0 && rr < Grid::ROWS && grid[g.at(c, rr)] == 0) grid[g.at(c, rr)] = 1;
    };
    for (const eng::Object* o : g.opens) {
        if (!o->activeInHierarchy()) continue;
        const eng::Collider* c = o->getComponent<eng::Collider>();
        const bool lit = c && c->isEnabled();
        const bool colour = o->getComponent<ColourTile>() != nullptr;
        if (lit) mark(solid[0], o->worldPosition().xy());
        if (colour ? !lit : lit) mark(solid[1], o->worldPosition().xy());
    }
    // The cells from which the head touches a switch (it is solid: the open cells beside it), and
    // the keys still out (each taken in its own cell).
    std::vector<std::uint8_t> swap(cells, 0);
    std::vector<std::pair<int, int>> keys;
    std::vector<std::vector<std::pair<int, int>>> buttons; // by level, those not held
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
        const Level* l = gw->probe->level(i);
        if (!l || !l->object().activeInHierarchy()) continue;
        if (!l->buttonDoorsOpenPermanently && !l->buttons.empty()) {
            buttons.emplace_back();
            for (const eng::Object* o : l->buttons) { // pressed from inside its own cell
                const DoorButton* held = o->getComponent<DoorButton>();
                if (held && held->activated) continue;
                const eng::Vec2 p = o->worldPosition().xy();
                buttons.back().emplace_back(static_cast<int>(std::lround(p.x / 20.0f)), static_cast<int>(std::lround(-p.y / 20.0f)));
            }
        }
        for (const eng::Object* o : l->colourSwitches) {
            const eng::Vec2 p = o->worldPosition().xy();
            const int c = static_cast<int>(std::lround(p.x / 20.0f)), rr = static_cast<int>(std::lround(-p.y / 20.0f));
            for (auto [tc, tr] : {std::pair{c + 1, rr}, {c - 1, rr}, {c, rr + 1}, {c, rr - 1}})
                if (tc >= 0 && tc < g.cols && tr >= 0 && tr < Grid::ROWS) swap[g.at(tc, tr)] = 1;
        }
        if (i != gw->level) continue; // only the level's own keys open its doors
        for (const eng::Object* o : l->keys) {
            const Key* k = o->getComponent<Key>();
            if (!k || k->collectTimer != 0) continue;
            const eng::Vec2 p = o->worldPosition().xy(); // the key sits on its cell's centre
            keys.emplace_back(static_cast<int>(std::floor(p.x / 20.0f)), static_cast<int>(std::floor(-p.y / 20.0f)));
        }
    }
    // A distance field (layer 0 of it) read at the head: the best of its cell and the eight around.
    const int hc = static_cast<int>(std::floor(head.x / 20.0f)), hr = static_cast<int>(std::floor(-head.y / 20.0f));
    auto atHead = [&](const std::vector<std::uint16_t>& d) {
        std::uint32_t best = FAR;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int c = hc + dc, rr = hr + dr;
                if (c < 0 || c >= g.cols || rr < 0 || rr >= Grid::ROWS) continue;
                best = std::min<std::uint32_t>(best, d[g.at(c, rr)] + static_cast<std::uint32_t>(dc != 0 || dr != 0));
            }
        return best;
    };
    // Walking distances to a target over both layers, read at the head in layer 0.
    auto walk = [&](const std::vector<std::pair<int, int>>& target) -> std::uint32_t {
        std::vector<std::uint16_t> d(2 * cells, FAR);
        std::deque<std::pair<int, std::size_t>> q; // layer, cell
        for (int L = 0; L < 2; ++L)
            for (auto [c, rr] : target) {
                if (c < 0 || c >= g.cols || rr < 0 || rr >= Grid::ROWS) continue;
                const std::size_t i = g.at(c, rr);
                if (solid[L][i] != 0 || d[L * cells + i] == 0) continue;
                d[L * cells + i] = 0;
                q.emplace_back(L, i);
            }
        while (!q.empty()) {
            auto [L, i] = q.front();
            q.pop_front();
            const std::uint16_t next = static_cast<std::uint16_t>(d[L * cells + i] + 1);
            const int c = static_cast<int>(i % static_cast<std::size_t>(g.cols)), rr = static_cast<int>(i / static_cast<std::size_t>(g.cols));
            auto go = [&](int M, int nc, int nr) {
                if (nc < 0 || nc >= g.cols || nr < 0 || nr >= Grid::ROWS) return;
                const std::size_t j = g.at(nc, nr);
                if (solid[M][j] != 0 || d[M * cells + j] <= next) return;
                d[M * cells + j] = next;
                q.emplace_back(M, j);
            };
            go(L, c + 1, rr), go(L, c - 1, rr), go(L, c, rr + 1), go(L, c, rr - 1);
            for (auto [pc, pr] : g.pipes[i])
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) go(L, pc + dc, pr + dr);
            if (swap[i]) go(1 - L, c, rr);
        }
        return atHead(d);
    };
    std::uint32_t toKey = FAR;
    bool keyAsked = false, buttonAsked = false;
    std::vector<std::vector<std::uint32_t>> toButton; // the walk to each button, asked once
    // `open` is the target's walk with everything open, read here at the buttons.
    auto through = [&](const std::vector<std::pair<int, int>>& target, const std::vector<std::uint16_t>& open,
                       std::uint16_t& h) {
        const std::uint32_t w = walk(target);
        if (w < FAR) {
            h = static_cast<std::uint16_t>(w);
            return;
        }
        if (!buttonAsked) {
            for (const auto& level : buttons) {
                toButton.emplace_back();
                for (const auto& b : level) toButton.back().push_back(walk({b}));
            }
            buttonAsked = true;
        }
        const std::uint32_t onFromHead = atHead(open); // every button held: the doors are opening
        std::uint32_t viaButtons = FAR;
        for (std::size_t l = 0; l < buttons.size(); ++l) {
            std::uint32_t worst = buttons[l].empty() ? onFromHead : 0;
            for (std::size_t b = 0; b < buttons[l].size() && worst < FAR; ++b) {
                const auto [c, rr] = buttons[l][b];
                const bool inside = c >= 0 && c < g.cols && rr >= 0 && rr < Grid::ROWS;
                const std::uint32_t on = inside ? open[g.at(c, rr)] : FAR;
                worst = on < FAR && toButton[l][b] < FAR ? std::max(worst, toButton[l][b] + on) : FAR;
            }
            viaButtons = std::min(viaButtons, worst);
        }
        if (viaButtons < FAR) {
            h = static_cast<std::uint16_t>(std::min<std::uint32_t>(viaButtons, FAR - 1));
            return;
        }
        if (keys.empty()) return; // shut for good as far as the grid can tell: the open walk stands
        if (!keyAsked) toKey = walk(keys), keyAsked = true;
        if (toKey < FAR) h = static_cast<std::uint16_t>(std::min<std::uint32_t>(KEY_TIER * keys.size() + toKey, FAR - 1));
    };
    const Level* target = gw->probe->level(gw->level);
    const int edgeCol = target->offset + target->levelSize;
    std::vector<std::pair<int, int>> beyond;
    for (int rr = 0; rr < Grid::ROWS; ++rr)
        for (int c = edgeCol; c < g.cols; ++c) beyond.emplace_back(c, rr);
    through(beyond, g.cross, r.hCross);
    for (std::size_t i = 0; i < gw->gems.size() && i < g.gem.size() && i < MAX_GEMS; ++i) {
        if (r.gemMask >> i & 1) continue;
        const GemSpot& gem = gw->gems[i];
        const int c = target->offset + gem.column, rr = gem.row;
        std::vector<std::pair<int, int>> at{{c, rr}};
        if (gem.value == 5) at = {{c, rr}, {c + 1, rr}, {c, rr + 1}, {c + 1, rr + 1}};
        through(at, g.gem[i], r.hGem[i]);
    }
}

// --- The state's hash: the dog's body and everything in the levels that can change ------------

struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint8_t>(v >> (8 * i));
            h *= 1099511628211ull;
        }
    }
    void q(float v, float per) { add(static_cast<std::int64_t>(std::lround(v * per))); }
};

void hashObject(Hasher& h, const eng::Object& o) {
    h.add(o.activeSelf());
    if (!o.activeSelf()) return;
    const eng::Vec3 p = o.localPosition();
    h.q(p.x, 4);
    h.q(p.y, 4);
    h.q(o.localRotation(), 1);
    const eng::Vec3 s = o.localScale();
    h.q(s.x, 64);
    h.q(s.y, 64);
    if (auto* sr = o.getComponent<eng::SpriteRenderer>()) h.add(sr->enabled);
    if (auto* c = o.getComponent<eng::Collider>()) h.add(c->isEnabled());
    for (const eng::Object* child : o.children()) hashObject(h, *child);
}

std::string hashParts();
std::uint64_t stateHash() {
    Hasher h;
    const DogController& d = *gw->probe->dog();
    h.add(static_cast<int>(DogController::state));
    h.add(static_cast<int>(d.startOrientation));
    h.add(static_cast<int>(d.bufferSwipe));
    h.add(d.bufferSwipeTimer > 0);
    h.add(static_cast<int>(d.stumbleSwipe));
    h.add(d.noCameraLimitTimer > 0);
    h.q(d.currentSpeed, 10);
    h.add(static_cast<std::int64_t>(d.shrunkClouds.size()));
    h.add(d.autoEnding);
    for (const BodyPart& p : d.bodyParts) {
        h.q(p.position.x, 2);
        h.q(p.position.y, 2);
        h.q(p.length, 2);
        h.add(static_cast<int>(p.direction));
    }
    h.add(GameController::currentLevelIndex);
    if (eng::Camera* cam = gw->engine->mainCamera()) h.q(cam->object().worldPosition().x, 1.0f / 8.0f);
    h.add(dialogOpen());
    h.q(gw->engine->timeScale(), 1);
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
        const Level* l = gw->probe->level(i);
        if (!l || !l->object().activeSelf()) continue;
        h.add(i);
        hashObject(h, l->object());
    }
    return h.h;
}

std::string hashParts() {
    std::string out;
    char b[64];
    const DogController& d = *gw->probe->dog();
    Hasher h;
    for (const BodyPart& p : d.bodyParts) {
        h.q(p.position.x, 2);
        h.q(p.position.y, 2);
        h.q(p.length, 2);
        h.add(static_cast<int>(p.direction));
    }
    std::snprintf(b, sizeof b, "dog %d %016llx ", static_cast<int>(DogController::state), (unsigned long long)h.h);
    out += b;
    if (eng::Camera* cam = gw->engine->mainCamera()) {
        std::snprintf(b, sizeof b, "cam %.3f ", cam->object().worldPosition().x);
        out += b;
    }
    for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
        const Level* l = gw->probe->level(i);
        if (!l || !l->object().activeSelf()) continue;
        Hasher lh;
        hashObject(lh, l->object());
        std::snprintf(b, sizeof b, "L%d %016llx ", i, (unsigned long long)lh.h);
        out += b;
    }
    return out;
}

// --- Running a choice ------------------------------------------------------------------------

constexpr int STRETCH_STEP = 4; // steps between the choices while the head stretches

Status settle(int minFrames, eng::Vec2 from) {
    for (int i = 0;; ++i) {
        if (gw->goal == Goal::Ending) {
            // Into the big dog house: the dog walks in by itself and the ending plays.
            if (endingShown()) return Status::Goal;
            DogController* d = gw->probe->dog();
            if (!gw->probe->inGameScene() || (d && d->autoEnding && gw->probe->dogAlive())) {
                if (i > 5000) return Status::Useless;
                frame(0);
                continue;
            }
        }
        if (!gw->probe->dog() || !gw->probe->dogAlive()) return Status::Dead;
        if (goalReached()) return Status::Goal;
        const eng::Vec2 head = *gw->probe->dogPosition();
        if (head.y > 40 || head.y < -380) return Status::Useless; // out of the band, for ever
        if (i >= minFrames) {
            if (dialogOpen()) return Status::Choice;
            if (gw->engine->timeScale() == 0) return Status::Useless; // a menu paused the game
            const S st = DogController::state;
            if (st == S::IDLE && gw->probe->dog()->autoStartTimer == 0) return Status::Choice;
            if (st == S::EXTENDING) return Status::Choice;
        }
        if (i > 900) return Status::Useless;
        (void)from;
        frame(0);
    }
}

Status run(const Action& a) {
    const eng::Vec2 from = *gw->probe->dogPosition();
    switch (a.kind) {
    case Act::Swipe:
        frame(keyOf(static_cast<D>(a.dir)));
        return settle(DogController::state == S::EXTENDING ? 9 : 0, from);
    case Act::Wait:
        for (int i = 0; i < 12; ++i) frame(0);
        return settle(0, from);
    case Act::Continue:
        for (int i = 0; i < STRETCH_STEP; ++i) frame(0);
        return settle(0, from);
    case Act::Back:
        frame(static_cast<std::uint32_t>(eng::Key::Back));
        return settle(0, from);
    }
    return Status::Useless;
}

Report makeReport(Status st, eng::Vec2 before) {
    Report r;
    r.id = gw->id;
    r.status = st;
    r.frames = static_cast<std::int32_t>(gw->frames);
    r.gen = gw->gen;
    r.zygote = gw->zygote;
    DogController* d = gw->probe->dog();
    if (st == Status::Dead) {
        std::snprintf(r.cause, sizeof r.cause, "%s", d ? d->deathCause.c_str() : "no dog");
        return r;
    }
    if (!d) return r;
    r.state = static_cast<std::uint8_t>(DogController::state);
    r.headDir = static_cast<std::uint8_t>(d->bodyParts.back().direction);
    r.standDir = static_cast<std::uint8_t>(d->startOrientation);
    r.dialog = dialogOpen();
    r.extendTimer = d->extendTimer;
    const eng::Vec2 head = *gw->probe->dogPosition();
    r.headX = head.x;
    r.headY = head.y;
    r.blocked = DogController::state == S::EXTENDING && (head - before).length() < 0.5f;
    r.hash = stateHash();
    r.gemMask = gemMask();
    r.nGems = static_cast<std::uint8_t>(std::min<std::size_t>(gw->gems.size(), MAX_GEMS));
    r.hCross = distanceAt(gw->grid.cross, head);
    for (std::size_t i = 0; i < gw->grid.gem.size() && i < MAX_GEMS; ++i) r.hGem[i] = distanceAt(gw->grid.gem[i], head);
    takeDetours(r, head);
    return r;
}

int connectToSearch() {
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) _exit(3);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, gw->socketName.data(), gw->socketName.size());
    const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + gw->socketName.size());
    for (int tries = 0; ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0; ++tries) {
        if ((errno != EAGAIN && errno != ECONNREFUSED) || tries > 2000) _exit(3);
        ::usleep(1000);
    }
    return fd;
}

void writeReplay(const Command& c) {
    std::ofstream out(c.path, std::ios::trunc);
    const eng::Engine& e = *gw->engine;
    const eng::Vec2 screen = e.screenSize();
    out << "tumblewag-replay 1 " << const_cast<eng::Engine&>(e).random().seed() << ' ' << e.fixedRate() << ' '
        << static_cast<int>(screen.x) << ' ' << static_cast<int>(screen.y);
    if (gw->startLevel >= 0) out << ' ' << Session::START_LEVEL_TAG << '=' << gw->startLevel;
    if (c.header[0]) out << ' ' << c.header;
    if (gw->goal == Goal::Ending)
        if (Ending* ending = theEnding()) out << " percent=" << static_cast<int>(ending->percentGems);
    out << '\n';
    for (const auto& [line, n] : gw->history) {
        out << line;
        if (n > 1) out << " * " << n;
        out << '\n';
    }
}

[[noreturn]] void serve(int fd);

// A state made again from its zygote by repeating the frames that led to it, so that no process
// descends through too many forks (each fork copies the memory maps' whole ancestry).
[[noreturn]] void rebirth(const Command& c) {
    gw->id = c.ids[0];
    std::vector<std::uint32_t> keys;
    {
        std::ifstream in(c.path, std::ios::binary);
        std::uint32_t k = 0;
        while (in.read(reinterpret_cast<char*>(&k), sizeof k)) keys.push_back(k);
    }
    ::unlink(c.path);
    for (std::uint32_t k : keys) frame(k);
    gw->gen = 0;
    gw->zygote = true;
    int fd = connectToSearch();
    const bool same = gw->probe->dog() && stateHash() == c.hash;
    if (std::getenv("TUMBLEWAG_SOLVE_DEBUG")) std::fprintf(stderr, "new  %u f%ld %s\n", gw->id, gw->frames, hashParts().c_str());
    Report r = makeReport(same ? Status::Choice : Status::Useless, *gw->probe->dogPosition());
    if (!same) std::snprintf(r.cause, sizeof r.cause, "a repeated state came out different");
    if (!sendAll(fd, &r, sizeof r) || !same) _exit(0);
    serve(fd);
}

[[noreturn]] void becomeChild(std::uint32_t id, Action a) {
    gw->id = id;
    gw->zygote = false;
    ++gw->gen;
    const eng::Vec2 before = *gw->probe->dogPosition();
    Status st = run(a);
    int fd = connectToSearch();
    Report r = makeReport(st, before);
    if (!sendAll(fd, &r, sizeof r)) _exit(0);
    if (st != Status::Choice && st != Status::Goal) _exit(0);
    serve(fd);
}

[[noreturn]] void serve(int fd) {
    for (;;) {
        Command c;
        if (!receive(fd, c)) _exit(0);
        if (c.kind == Command::Expand) {
            // A kept state forks every choice; any other takes the first choice itself, which
            // saves a fork and an exit per expansion.
            const int own = gw->zygote || c.count == 0 ? -1 : 0;
            for (int i = 0; i < c.count; ++i) {
                if (i == own) continue;
                pid_t pid = ::fork();
                if (pid == 0) {
                    ::close(fd);
                    becomeChild(c.ids[i], c.acts[i]);
                }
            }
            if (own < 0 && !gw->zygote) _exit(0);
            if (own >= 0) {
                ::close(fd);
                becomeChild(c.ids[own], c.acts[own]);
            }
            continue;
        }
        if (c.kind == Command::Dump) {
            if (std::getenv("TUMBLEWAG_SOLVE_DEBUG")) std::fprintf(stderr, "orig %u f%ld %s\n", gw->id, gw->frames, hashParts().c_str());
            std::ofstream out(c.path, std::ios::binary | std::ios::trunc);
            const std::size_t from = static_cast<std::size_t>(std::max<std::int64_t>(c.from, 0));
            if (from <= gw->keys.size())
                out.write(reinterpret_cast<const char*>(gw->keys.data() + from),
                          static_cast<std::streamsize>((gw->keys.size() - from) * sizeof(std::uint32_t)));
            out.close();
            char ok = out.good() ? 1 : 0;
            sendAll(fd, &ok, 1);
            _exit(0); // a copy of this state is being made from its zygote
        }
        if (c.kind == Command::Rebirth) {
            pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fd);
                rebirth(c);
            }
            continue;
        }
        if (c.kind == Command::Write) {
            writeReplay(c);
            char ok = 1;
            sendAll(fd, &ok, 1);
            continue;
        }
        _exit(0);
    }
}

// The first state: the game started where the run begins, the dog standing and free to move.
[[noreturn]] void becomeRoot(const SolveOptions& o, const std::string& socketName) {
    static World world;
    gw = &world;
    world.socketName = socketName;
    world.level = o.level;
    world.goal = o.goal;
    eng::Log::setQuiet(true);
    // No state ever waits for the copies it forks, so the kernel reaps them as they end; left to
    // the default, every finished copy stayed a zombie under its kept state until the search ended
    // (tens of thousands in long searches, until the machine ran out of process ids). Every state
    // inherits this; a copy orphaned by its state's end still comes back to the search to reap.
    struct sigaction ign{};
    ign.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &ign, nullptr);

    SessionConfig cfg;
    cfg.engine.headless = true;
    cfg.engine.lockstep = true;
    cfg.engine.mute = true;
    cfg.engine.prefsInMemory = true;
    cfg.engine.quietLog = true;
    cfg.engine.dataDirs = o.dataDirs;
    std::optional<eng::InputRecorder> prefix;
    if (o.fresh) {
        cfg.startLevel = -1; // a new player's first launch: the intro, then the title
    } else if (!o.prefix.empty()) {
        prefix = eng::InputRecorder::openForReplay(o.prefix);
        if (!prefix) _exit(4);
        if (const std::string* t = prefix->header().tag(Session::START_LEVEL_TAG))
            cfg.startLevel = startpoint::parseLevelIndex(*t).value_or(-1);
        cfg.engine.seed = prefix->header().seed;
        cfg.engine.fixedRate = prefix->header().fixedRate;
        cfg.engine.width = prefix->header().width;
        cfg.engine.height = prefix->header().height;
    } else {
        cfg.startLevel = startpoint::checkpointBefore(o.level);
    }
    world.startLevel = cfg.startLevel;
    world.session = std::make_unique<Session>(std::move(cfg));
    world.engine = &world.session->engine();
    world.probe = std::make_unique<GameProbe>(*world.engine);

    if (prefix) {
        while (auto f = prefix->next()) {
            frame(f->input.keysDown);
            if (world.engine->lastFrame().steps != f->steps) _exit(5); // the prefix does not repeat
        }
    }
    if (o.fresh) {
        // Through the studio intro and the title as a player with a keyboard: Confirm, now and then.
        for (int i = 0; i < 3000 && !world.probe->inGameScene(); ++i)
            frame(i % 30 == 29 ? static_cast<std::uint32_t>(eng::Key::Confirm) : 0);
    }
    for (int i = 0; i < 3000; ++i) {
        DogController* d = world.probe->dog();
        if (d && DogController::state == S::IDLE && d->autoStartTimer == 0 && world.probe->dogAlive() &&
            GameController::instance->timer > 5 && world.probe->level(o.level))
            break;
        frame(0);
    }
    if (!world.probe->dog() || !world.probe->level(o.level)) _exit(6);
    world.gems = world.probe->gems(o.level);
    world.edge = *world.probe->rightEdge(o.level);
    buildGrid();

    world.zygote = true;
    int fd = connectToSearch();
    Hello hello;
    hello.count = static_cast<std::int32_t>(std::min<std::size_t>(world.gems.size(), MAX_GEMS));
    const std::vector<bool> sealed = sealedGems();
    for (int i = 0; i < hello.count; ++i) {
        hello.sealed[i] = sealed[static_cast<std::size_t>(i)];
        hello.column[i] = world.gems[static_cast<std::size_t>(i)].column;
        hello.row[i] = world.gems[static_cast<std::size_t>(i)].row;
        hello.value[i] = world.gems[static_cast<std::size_t>(i)].value;
    }
    if (!sendAll(fd, &hello, sizeof hello)) _exit(0);
    Report r = makeReport(goalReached() ? Status::Goal : Status::Choice, *world.probe->dogPosition());
    if (!sendAll(fd, &r, sizeof r)) _exit(0);
    serve(fd);
}

// ---------------------------------------------------------------------------------------------
// The search

D opposite(D d) {
    switch (d) {
    case D::UP: return D::DOWN;
    case D::DOWN: return D::UP;
    case D::LEFT: return D::RIGHT;
    case D::RIGHT: return D::LEFT;
    default: return D::UP;
    }
}

int choices(const Report& r, Action* out) {
    int n = 0;
    if (r.dialog) {
        out[n++] = {Act::Back, 0};
        return n;
    }
    const S st = static_cast<S>(r.state);
    const D head = static_cast<D>(r.headDir);
    if (st == S::IDLE) {
        for (D d : {D::RIGHT, D::UP, D::DOWN, D::LEFT})
            if (d != opposite(static_cast<D>(r.standDir))) out[n++] = {Act::Swipe, static_cast<std::uint8_t>(d)};
        out[n++] = {Act::Wait, 0};
        return n;
    }
    if (st == S::EXTENDING) {
        if (!r.blocked) out[n++] = {Act::Continue, 0};
        for (D d : {D::UP, D::RIGHT, D::DOWN, D::LEFT})
            if (d != head && d != opposite(head)) out[n++] = {Act::Swipe, static_cast<std::uint8_t>(d)};
        out[n++] = {Act::Swipe, static_cast<std::uint8_t>(opposite(head))};
    }
    return n;
}

struct Score {
    double f;
    std::int32_t frames;
    std::uint32_t id;
    bool operator<(const Score& o) const {
        if (f != o.f) return f < o.f;
        if (frames != o.frames) return frames < o.frames;
        return id < o.id;
    }
};

double scoreOf(const Report& r, Goal goal) {
    double h = r.hCross;
    if (goal == Goal::Gems) {
        int remaining = 0;
        double nearest = FAR;
        for (int i = 0; i < r.nGems; ++i)
            if (!(r.gemMask >> i & 1)) {
                ++remaining;
                nearest = std::min<double>(nearest, r.hGem[i]);
            }
        if (remaining > 0) h = 1000.0 * remaining + std::min(nearest, 999.0);
    }
    // Mostly greedy; the time spent breaks ties between equally close states.
    return h + r.frames / 400.0;
}

} // namespace

SolveResult solve(const SolveOptions& asked) {
    // The last level ends in the ending, not beyond its right edge, and holds no gems: crossing it
    // and taking its gems first both mean walking into the big dog house.
    SolveOptions o = asked;
    if (o.level == LEVEL_LIST_SIZE - 1) o.goal = Goal::Ending;
    SolveResult res;
    const auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    if (o.level < 0 || o.level >= LEVEL_LIST_SIZE) {
        res.message = "no level " + std::to_string(o.level) + " in the level list";
        return res;
    }
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    constexpr int REBIRTH_AFTER = 10;   // forks in a row before a state is made again from its zygote
    const std::size_t MAX_ZYGOTES = std::max<std::size_t>(o.maxKept, 1);

    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    const std::size_t fdRoom = lim.rlim_cur > 400 + MAX_ZYGOTES ? lim.rlim_cur - 200 - MAX_ZYGOTES : 100;
    const std::size_t maxLive = std::min<std::size_t>(o.maxLive, fdRoom);

    static int serial = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const std::string name = std::string(1, '\0') + "tumblewag-solve-" + tag;
    int lfd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.data(), name.size());
    const socklen_t alen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    if (lfd < 0 || ::bind(lfd, reinterpret_cast<sockaddr*>(&addr), alen) != 0 || ::listen(lfd, 4096) != 0) {
        res.message = std::string("cannot open the search's socket: ") + std::strerror(errno);
        if (lfd >= 0) ::close(lfd);
        return res;
    }
    const fs::path scratch = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();

    // States are children of children: they come back to us when their parents go, and are
    // reaped in the loop below.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction dfl{}, oldChld{};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &dfl, &oldChld);
    const bool tty = ::isatty(2);

    std::fflush(nullptr);
    const pid_t root = ::fork();
    if (root == 0) {
        ::setpgid(0, 0);
        ::close(lfd);
        becomeRoot(o, name);
    }
    ::setpgid(root, root);

    struct Live {
        int fd = -1;
        Report rep;
        Score score{};
        std::uint32_t zygote = 0; // the kept state it descends from
    };
    struct Zygote {
        int fd = -1;
        std::int32_t frames = 0;
        double used = 0;
    };
    std::unordered_map<std::uint32_t, Live> live;       // waiting states, by id
    std::unordered_map<std::uint32_t, Zygote> zygotes;  // kept states, by id (0: the first one)
    std::set<Score> frontier;
    std::unordered_set<std::uint64_t> seen;
    std::vector<int> fresh; // connected, report not read yet
    struct Pending {
        double since = 0;
        std::uint32_t zygote = 0;
        bool reborn = false;
        Report original; // for a state being made again
    };
    std::unordered_map<std::uint32_t, Pending> pending{{0, {}}};
    std::uint32_t nextId = 1;
    std::uint64_t everTaken = 0;
    int nGems = -1;
    std::uint32_t goalId = 0;
    bool found = false;
    double bestH = FAR;
    double lastProgress = 0;
    std::map<std::string, int> deaths;
    std::vector<GemSpot> gems;
    std::uint64_t sealedMask = 0;
    bool sealedStop = false;
    bool rootReported = false;
    std::string rootFailure;
    static const char* const kRootFailures[] = {
        "", "", "", "could not reach the search", "the --from replay is not usable",
        "the --from replay does not repeat (the game changed since it was made)",
        "the game never reached a playable state there (no dog, or the level is not built)"};

    auto dropLive = [&](std::uint32_t id) {
        auto it = live.find(id);
        if (it == live.end()) return;
        frontier.erase(it->second.score);
        if (!zygotes.count(id)) ::close(it->second.fd);
        live.erase(it);
    };
    auto dropZygote = [&]() -> bool {
        // The least recently used kept state goes, never the first, nor one still waiting in the
        // frontier (its socket is that entry's too); false when none can go.
        auto victim = zygotes.end();
        for (auto it = zygotes.begin(); it != zygotes.end(); ++it)
            if (it->first != 0 && !live.count(it->first) && (victim == zygotes.end() || it->second.used < victim->second.used))
                victim = it;
        if (victim == zygotes.end()) return false;
        ::close(victim->second.fd);
        zygotes.erase(victim);
        return true;
    };
    auto keep = [&](const Report& r, int fd, std::uint32_t zyg) {
        const Score sc{scoreOf(r, o.goal), r.frames, r.id};
        bestH = std::min(bestH, sc.f);
        live[r.id] = {fd, r, sc, zyg};
        frontier.insert(sc);
        while (live.size() > maxLive && !frontier.empty()) dropLive(std::prev(frontier.end())->id);
    };

    while (!found) {
        const double now = elapsed();
        if (now > o.budgetSeconds) break;
        for (int st = 0;;) {
            const pid_t p = ::waitpid(-1, &st, WNOHANG);
            if (p <= 0) break;
            if (p == root && !rootReported) {
                const int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                rootFailure = code >= 3 && code <= 6 ? kRootFailures[code]
                                                     : "the game stopped before its first state (status " +
                                                           std::to_string(code) + ")";
            }
        }
        if (!rootFailure.empty() || sealedStop) break;

        // Expand the best states while the cores have room.
        while (pending.size() < static_cast<std::size_t>(jobs) * 3 && !frontier.empty()) {
            const Score best = *frontier.begin();
            Live node = live.at(best.id);
            Command c;
            c.kind = Command::Expand;
            Action acts[MAX_ACTIONS];
            const int n = choices(node.rep, acts);
            const bool isZygote = zygotes.count(best.id) > 0;
            const std::uint32_t zyg = isZygote ? best.id : node.zygote;
            for (int i = 0; i < n; ++i) {
                c.ids[i] = nextId++;
                c.acts[i] = acts[i];
                pending[c.ids[i]] = {now, zyg, false, {}};
            }
            c.count = static_cast<std::uint8_t>(n);
            if (!sendAll(node.fd, &c, sizeof c))
                for (int i = 0; i < n; ++i) pending.erase(c.ids[i]);
            if (isZygote) zygotes[best.id].used = now;
            dropLive(best.id);
        }
        if (frontier.empty() && pending.empty()) {
            res.exhausted = true;
            break;
        }

        std::vector<pollfd> pfds;
        pfds.push_back({lfd, POLLIN, 0});
        for (int fd : fresh) pfds.push_back({fd, POLLIN, 0});
        ::poll(pfds.data(), pfds.size(), 20);
        std::vector<int> still;
        if (pfds[0].revents & POLLIN)
            for (int fd; (fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) still.push_back(fd);
        for (std::size_t i = 1; i < pfds.size(); ++i) {
            const int fd = pfds[i].fd;
            if (!(pfds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                still.push_back(fd);
                continue;
            }
            alignas(8) unsigned char buf[std::max(sizeof(Report), sizeof(Hello))];
            // Never wait here: an entry whose message was already taken (the same descriptor
            // listed twice) would otherwise hold the whole search, for ever, on a state that has
            // nothing more to say.
            const ssize_t got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (got == static_cast<ssize_t>(sizeof(Hello))) {
                Hello hello;
                std::memcpy(&hello, buf, sizeof hello);
                if (hello.magic == Hello{}.magic)
                    for (int k = 0; k < hello.count && k < MAX_GEMS; ++k) {
                        gems.push_back({hello.column[k], hello.row[k], hello.value[k], {}});
                        sealedMask |= static_cast<std::uint64_t>(hello.sealed[k] != 0) << k;
                    }
                // Every gem is asked for, and one of them can never be had: no search is needed.
                if (o.goal == Goal::Gems && sealedMask) sealedStop = true;
                still.push_back(fd); // its report follows
                continue;
            }
            if (got != static_cast<ssize_t>(sizeof(Report))) {
                ::close(fd);
                continue;
            }
            Report r;
            std::memcpy(&r, buf, sizeof r);
            auto pit = pending.find(r.id);
            const Pending pend = pit != pending.end() ? pit->second : Pending{};
            if (pit != pending.end()) pending.erase(pit);
            if (r.id == 0) {
                rootReported = true;
                res.blindStart = o.goal != Goal::Ending && r.hCross >= FAR;
                zygotes[0] = {fd, r.frames, now};
            }
            if (pend.reborn) {
                // A state made again: the same state as before, now kept to fork from.
                if (r.status != Status::Choice) {
                    if (std::getenv("TUMBLEWAG_SOLVE_DEBUG")) std::fprintf(stderr, "rebirth of %u failed: %s\n", r.id, r.cause);
                    ::close(fd);
                    continue;
                }
                Report same = pend.original;
                same.id = r.id;
                same.zygote = 1;
                same.gen = 0;
                zygotes[r.id] = {fd, r.frames, now};
                // Filed before the trim: trimmed first, the new state (not yet waiting) could be the
                // one to go, and `keep` would then file it with a closed socket. Kept states that
                // still wait share their socket with their entry, so only the others may go.
                keep(same, fd, r.id);
                while (zygotes.size() > MAX_ZYGOTES && dropZygote()) {
                }
                continue;
            }
            ++res.states;
            if (nGems < 0) nGems = r.nGems;
            everTaken |= r.gemMask;
            if (r.status == Status::Dead) {
                ++deaths[r.cause];
                ::close(fd);
                continue;
            }
            if (r.status == Status::Useless) {
                ::close(fd);
                continue;
            }
            if (r.status == Status::Goal) {
                found = true;
                goalId = r.id;
                res.frames = r.frames;
                live[r.id] = {fd, r, {0, r.frames, r.id}, pend.zygote};
                continue;
            }
            if (r.id != 0 && !seen.insert(r.hash).second) {
                ::close(fd);
                continue;
            }
            if (r.id == 0) {
                seen.insert(r.hash);
                keep(r, fd, 0);
                continue;
            }
            if (r.gen >= REBIRTH_AFTER) {
                // Too many forks deep: make this state again from its zygote (or the first one).
                std::uint32_t zyg = zygotes.count(pend.zygote) ? pend.zygote : 0;
                Command d;
                d.kind = Command::Dump;
                d.from = zygotes[zyg].frames;
                const fs::path file = scratch / ("tumblewag-solve-" + tag + "-" + std::to_string(r.id) + ".keys");
                std::snprintf(d.path, sizeof d.path, "%s", file.c_str());
                char ok = 0;
                const bool dumped = sendAll(fd, &d, sizeof d) && ::recv(fd, &ok, 1, 0) == 1 && ok == 1;
                ::close(fd);
                if (!dumped) continue;
                Command rb;
                rb.kind = Command::Rebirth;
                rb.ids[0] = nextId++;
                rb.hash = r.hash;
                std::snprintf(rb.path, sizeof rb.path, "%s", file.c_str());
                if (!sendAll(zygotes[zyg].fd, &rb, sizeof rb)) {
                    ::unlink(file.c_str());
                    continue;
                }
                zygotes[zyg].used = now;
                Report original = r;
                pending[rb.ids[0]] = {now, zyg, true, original};
                continue;
            }
            keep(r, fd, pend.zygote);
        }
        fresh.swap(still);
        // A child that never reports (it crashed) must not hold the search open for ever.
        for (auto it = pending.begin(); it != pending.end();)
            it = now - it->second.since > 60 ? pending.erase(it) : std::next(it);
        if (o.progress && now - lastProgress > (tty ? 0.5 : 10.0)) {
            lastProgress = now;
            int taken = 0;
            for (int i = 0; i < std::max(nGems, 0); ++i) taken += (everTaken >> i & 1) ? 1 : 0;
            std::fprintf(stderr, "%slevel %d %s: %ld states, %zu waiting, %zu kept, best %.1f, gems seen %d/%d, %.0f s   %s",
                         tty ? "\r" : "", o.level, goalName(o.goal), res.states, live.size(), zygotes.size(), bestH,
                         taken, std::max(nGems, 0), now, tty ? "" : "\n");
        }
    }
    if (o.progress && tty) std::fprintf(stderr, "\n");

    if (found && !o.out.empty()) {
        Live& g = live.at(goalId);
        Command c;
        c.kind = Command::Write;
        std::snprintf(c.path, sizeof c.path, "%s", o.out.c_str());
        if (o.goal == Goal::Ending)
            std::snprintf(c.header, sizeof c.header, "check=ending");
        else
            std::snprintf(c.header, sizeof c.header, "check=%s level=%d", goalName(o.goal), o.level);
        char ok = 0;
        if (!sendAll(g.fd, &c, sizeof c) || ::recv(g.fd, &ok, 1, 0) != 1 || ok != 1) {
            res.message = "the solution could not be written to " + o.out.string();
            found = false;
        }
    }

    for (auto& [id, l] : live)
        if (!zygotes.count(id)) ::close(l.fd);
    for (auto& [id, z] : zygotes) ::close(z.fd);
    for (int fd : fresh) ::close(fd);
    ::close(lfd);
    ::kill(-root, SIGKILL);
    for (int st = 0; ::waitpid(-1, &st, WNOHANG) > 0;) {
    }
    ::sigaction(SIGCHLD, &oldChld, nullptr);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scratch, ec))
        if (e.path().filename().string().starts_with("tumblewag-solve-" + tag + "-")) fs::remove(e.path(), ec);

    res.solved = found;
    res.seconds = elapsed();
    for (std::size_t k = 0; k < gems.size(); ++k) {
        if (sealedMask >> k & 1)
            res.unreachable.push_back(gems[k]);
        else if (!sealedStop && !(everTaken >> k & 1))
            (res.exhausted ? res.unreachable : res.unreached).push_back(gems[k]);
    }
    char line[256];
    if (found) {
        std::snprintf(line, sizeof line, "level %d %s: solved in %.1f s, %ld states, a replay of %ld frames", o.level,
                      goalName(o.goal), res.seconds, res.states, res.frames);
    } else {
        std::snprintf(line, sizeof line, "level %d %s: no solution %s after %.1f s and %ld states", o.level,
                      goalName(o.goal), res.exhausted ? "(every reachable state searched)" : "within the budget",
                      res.seconds, res.states);
    }
    res.message = line;
    if (sealedStop) {
        std::snprintf(line, sizeof line, "level %d %s: not possible: %zu gem%s sealed off from the dog", o.level,
                      goalName(o.goal), res.unreachable.size(), res.unreachable.size() == 1 ? " is" : "s are");
        res.message = line;
    } else if (!found && !deaths.empty()) {
        auto worst = std::max_element(deaths.begin(), deaths.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
        res.message += "; most deaths: " + worst->first + " (" + std::to_string(worst->second) + ")";
    }
    if (!rootFailure.empty()) {
        res.exhausted = false;
        res.message = "level " + std::to_string(o.level) + " " + goalName(o.goal) + ": " + rootFailure;
    }
    return res;
}

} // namespace tw::kit
