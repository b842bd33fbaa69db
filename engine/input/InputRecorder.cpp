#include "engine/input/InputRecorder.h"

#include <cstdio>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr const char* kMagic = "tumblewag-replay";

std::string f2s(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
} // namespace

std::optional<InputRecorder> InputRecorder::openForRecording(const std::filesystem::path& file, const Header& h) {
    InputRecorder r;
    r.header_ = h;
    r.out_.open(file, std::ios::trunc);
    if (!r.out_) {
        Log::error("cannot write the recording " + file.string());
        return std::nullopt;
    }
    r.out_ << kMagic << " 1 " << h.seed << ' ' << h.fixedRate << ' ' << h.width << ' ' << h.height;
    for (const auto& [k, v] : h.tags) r.out_ << ' ' << k << '=' << v;
    r.out_ << '\n';
    return r;
}

std::optional<InputRecorder> InputRecorder::openForReplay(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        Log::error("cannot read the replay " + file.string());
        return std::nullopt;
    }
    InputRecorder r;
    r.replay_ = true;
    std::string line;
    std::getline(in, line);
    std::istringstream hs(line);
    std::string magic;
    int version = 0;
    hs >> magic >> version >> r.header_.seed >> r.header_.fixedRate >> r.header_.width >> r.header_.height;
    if (!hs || magic != kMagic || version != 1 || r.header_.fixedRate <= 0) {
        Log::error(file.string() + ":1: not a replay file");
        return std::nullopt;
    }
    for (std::string word; hs >> word;) {
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) {
            Log::error(file.string() + ":1: header word \"" + word + "\" is not key=value");
            return std::nullopt;
        }
        r.header_.tags.emplace_back(word.substr(0, eq), word.substr(eq + 1));
    }
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        auto f = parseFrame(line);
        if (!f) {
            Log::error(file.string() + ":" + std::to_string(lineNo) + ": malformed frame; replay stops here");
            break;
        }
        r.frameCount_ += static_cast<std::size_t>(f->repeat);
        r.frames_.push_back(*f);
    }
    return r;
}

const std::string* InputRecorder::Header::tag(const std::string& key) const {
    for (const auto& [k, v] : tags)
        if (k == key) return &v;
    return nullptr;
}

std::string InputRecorder::formatFrame(const Frame& f) {
    const InputState& i = f.input;
    unsigned flags = (i.pointerDown ? 1u : 0u) | (i.pointerHeld ? 2u : 0u) | (i.pointerUp ? 4u : 0u) |
                     (i.touchScreenUsed ? 8u : 0u) | (i.keyboardPresent ? 16u : 0u);
    std::string s = "f " + std::to_string(f.steps) + ' ' + std::to_string(i.touchCount) + ' ' +
                    std::to_string(static_cast<int>(i.touch.phase)) + ' ' + f2s(i.touch.position.x) + ' ' +
                    f2s(i.touch.position.y) + ' ' + f2s(i.touch.deltaPosition.x) + ' ' +
                    f2s(i.touch.deltaPosition.y) + ' ' + f2s(i.pointerPosition.x) + ' ' +
                    f2s(i.pointerPosition.y) + ' ' + std::to_string(flags) + ' ' + std::to_string(i.keysDown);
    if (f.pause != 0) s += " p " + std::to_string(f.pause);
    if (f.width > 0) s += " r " + std::to_string(f.width) + ' ' + std::to_string(f.height);
    if (f.asyncDone) s += " a";
    if (f.repeat > 1) s += " * " + std::to_string(f.repeat);
    return s;
}

std::optional<InputRecorder::Frame> InputRecorder::parseFrame(const std::string& line) {
    std::istringstream ls(line);
    std::string tag;
    Frame f;
    int phase = 0;
    unsigned flags = 0;
    InputState& i = f.input;
    ls >> tag >> f.steps >> i.touchCount >> phase >> i.touch.position.x >> i.touch.position.y >>
        i.touch.deltaPosition.x >> i.touch.deltaPosition.y >> i.pointerPosition.x >> i.pointerPosition.y >> flags >>
        i.keysDown;
    if (!ls || tag != "f" || f.steps < 0 || f.steps > 1000 || phase < 0 || phase > 4 || i.touchCount < 0)
        return std::nullopt;
    i.touch.phase = static_cast<TouchPhase>(phase);
    i.pointerDown = flags & 1u;
    i.pointerHeld = flags & 2u;
    i.pointerUp = flags & 4u;
    i.touchScreenUsed = flags & 8u;
    i.keyboardPresent = flags & 16u;
    std::string extra;
    while (ls >> extra) {
        if (extra == "p") {
            ls >> f.pause;
        } else if (extra == "r") {
            ls >> f.width >> f.height;
        } else if (extra == "a") {
            f.asyncDone = true;
        } else if (extra == "*") {
            ls >> f.repeat;
            if (ls && (f.repeat < 1 || f.repeat > MAX_REPEAT)) return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (!ls) return std::nullopt;
    }
    return f;
}

void InputRecorder::record(const Frame& f) {
    if (replay_ || !out_) return;
    out_ << formatFrame(f) << '\n';
    out_.flush();
}

std::optional<InputRecorder::Frame> InputRecorder::next() {
    if (repeatLeft_ > 0) {
        --repeatLeft_;
    } else {
        if (cursor_ >= frames_.size()) return std::nullopt;
        repeatLeft_ = frames_[cursor_++].repeat - 1;
    }
    Frame f = frames_[cursor_ - 1];
    f.repeat = 1;
    return f;
}

} // namespace eng
