// tumblewag-replaystate REPLAY [--trace]: plays a solution replay headless in lockstep, as the
// replay check does, and prints a digest of the game's state: every object's active flag and world
// transform, bit for bit, folded in world order after every frame. The same replay must give the
// same digest in every build of the game (desktop, browser); --trace prints the digest of each
// frame, so that two builds that part can be told the first frame where they do, and --dump FRAME
// every object's values at that frame, to tell which object parted.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace {

struct Digest {
    std::uint64_t h = 0xcbf29ce484222325ull; // FNV-1a
    void bytes(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<const unsigned char*>(p)[i];
            h *= 0x100000001b3ull;
        }
    }
    void number(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        bytes(&u, sizeof u);
    }
};

void fold(Digest& d, const eng::Object& o) {
    const unsigned char active = o.activeInHierarchy() ? 1 : 0;
    d.bytes(&active, 1);
    const eng::Vec3 p = o.worldPosition();
    d.number(p.x);
    d.number(p.y);
    d.number(p.z);
    d.number(o.worldRotation());
    for (const eng::Object* c : o.children()) fold(d, *c);
}

// One line per object for --dump: its path and every value the digest reads, plus the local
// transform it comes from, as exact bits, so two builds' dumps can be diffed line by line.
void dump(const eng::Object& o, const std::string& path) {
    const auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<unsigned>(u);
    };
    const eng::Vec3 p = o.worldPosition();
    const eng::Vec3 lp = o.localPosition();
    const eng::Vec3 ls = o.localScale();
    const eng::Affine& m = o.worldMatrix();
    std::printf("%s active %d world %08x %08x %08x rot %08x local %08x %08x %08x rot %08x scale %08x %08x "
                "matrix %08x %08x %08x %08x\n",
                path.c_str(), o.activeInHierarchy() ? 1 : 0, bits(p.x), bits(p.y), bits(p.z),
                bits(o.worldRotation()), bits(lp.x), bits(lp.y), bits(lp.z), bits(o.localRotation()),
                bits(ls.x), bits(ls.y), bits(m.a), bits(m.b), bits(m.c), bits(m.d));
    for (const eng::Object* c : o.children()) dump(*c, path + "/" + c->name);
}

} // namespace

int main(int argc, char** argv) {
    std::string replay;
    bool trace = false;
    long dumpFrame = -1;
    std::string data;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--trace")
            trace = true;
        else if (a == "--dump" && i + 1 < argc)
            dumpFrame = std::atol(argv[++i]);
        else if (a == "--data" && i + 1 < argc)
            data = argv[++i];
        else
            replay = a;
    }
    if (replay.empty() || data.empty()) {
        std::fputs("usage: tumblewag-replaystate --data DIR[:DIR...] REPLAY [--trace] [--dump FRAME]\n", stderr);
        return 2;
    }
    tw::SessionConfig cfg;
    cfg.engine.headless = true;
    cfg.engine.lockstep = true;
    cfg.engine.mute = true;
    cfg.engine.prefsInMemory = true;
    cfg.engine.quietLog = true;
    for (std::size_t at = 0; at <= data.size();) {
        std::size_t end = data.find(':', at);
        if (end == std::string::npos) end = data.size();
        if (end > at) cfg.engine.dataDirs.emplace_back(data.substr(at, end - at));
        at = end + 1;
    }
    cfg.engine.replayFile = replay;
    tw::Session session(std::move(cfg));
    eng::Engine& engine = session.engine();

    Digest run;
    long frames = 0;
    while (engine.runFrame()) {
        ++frames;
        Digest frame;
        for (const eng::Object* root : engine.world().roots()) fold(frame, *root);
        run.bytes(&frame.h, sizeof frame.h);
        if (trace) std::printf("frame %ld %016llx\n", frames, static_cast<unsigned long long>(frame.h));
        if (frames == dumpFrame)
            for (const eng::Object* root : engine.world().roots()) dump(*root, root->name);
    }
    std::printf("%ld frames, %llu fixed steps, scene %s, state %016llx\n", frames,
                static_cast<unsigned long long>(engine.fixedStepCount()), engine.currentScene().c_str(),
                static_cast<unsigned long long>(run.h));
    return 0;
}
