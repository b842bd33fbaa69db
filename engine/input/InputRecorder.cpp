/*
 * Stores input as text, one header line and then one line per frame, and plays it back. Recording
 * opens the file, writes the header and appends frames through formatFrame. Replay loads the whole
 * file, checks it through parseReplay and parseFrame, and hands frames out through next.
 * formatFrame and parseFrame must agree on field order and flag bits, or existing recordings stop
 * loading.
 */
#include "engine/input/InputRecorder.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefs/FileOps.h"

namespace eng {

namespace {
constexpr const char* kMagic = "tumblewag-replay";

// Nine significant digits are enough to bring any finite float back bit for bit: 0.1f is written
// as 0.100000001. Fewer could make a replay drift from the run it recorded.
std::string f2s(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
} // namespace

std::optional<InputRecorder> InputRecorder::openForRecording(const std::filesystem::path& file,
                                                             const Header& h, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<InputRecorder> {
        Log::error("cannot write the recording " + file.string() + ": " + reason);
        if (why) *why = reason;
        return std::nullopt;
    };
    // Made (or emptied) through the non-blocking open first: a FIFO or a device under the name is
    // refused instead of stalling the start until someone reads it.
    FileOps ops;
    int fd = -1;
    if (int err = ops.openForWrite(file, fd)) return refuse(FileOps::errorText(err));
    ops.close(fd);
    InputRecorder r;
    r.header_ = h;
    r.out_.open(file, std::ios::trunc);
    if (!r.out_) return refuse("cannot open it");
    // The 1 is the format version, which parseReplay insists on. The header is split at whitespace
    // when read, so tag keys and values must contain none, and a key must not contain '='.
    r.out_ << kMagic << " 1 " << h.seed << ' ' << h.fixedRate << ' ' << h.width << ' ' << h.height;
    for (const auto& [k, v] : h.tags)
        r.out_ << ' ' << k << '=' << v;
    r.out_ << '\n';
    return r;
}

std::optional<InputRecorder> InputRecorder::openForReplay(const std::filesystem::path& file,
                                                          std::string* why) {
    std::string reason;
    std::optional<InputRecorder> r;
    std::string bytes;
    // A file that says at once it is too large is not read first.
    std::error_code ec;
    // file_size returns a huge value when it fails, so the trailing !ec keeps a failed query from
    // counting as too large; the read below then reports the real error.
    const bool statedTooLarge = std::filesystem::is_regular_file(file, ec) &&
                                std::filesystem::file_size(file, ec) > MAX_FILE_BYTES && !ec;
    // The limit is also passed to the read, for files that state no usable size. EFBIG from either
    // route ends in the same message.
    if (int err = statedTooLarge ? EFBIG : FileOps().readWhole(file, MAX_FILE_BYTES, bytes); err == EFBIG)
        reason = file.string() + ": larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MiB, no replay of ours";
    else if (err)
        reason = "cannot read " + file.string() + ": " + FileOps::errorText(err);
    else
        r = parseReplay(bytes, file.string(), reason);
    if (!r) {
        Log::error(reason);
        if (why) *why = reason;
    }
    return r;
}

std::optional<InputRecorder> InputRecorder::parseReplay(std::string_view text, const std::string& origin,
                                                        std::string& why) {
    // Returns the line at the given position and moves past its newline, or to the end of the text
    // if there is none. For "ab\ncd" it yields "ab" and moves to 3, then "cd" and moves to 5,
    // which ends the frame loop.
    auto lineAt = [&text](std::size_t& at) {
        const std::size_t end = text.find('\n', at);
        std::string line(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
        return line;
    };
    std::size_t at = 0;
    InputRecorder r;
    r.replay_ = true;
    {
        std::istringstream hs(lineAt(at));
        std::string magic;
        int version = 0;
        Header& h = r.header_;
        hs >> magic >> version >> h.seed >> h.fixedRate >> h.width >> h.height;
        if (!hs || magic != kMagic || version != 1) {
            why = origin + ":1: not a replay file (\"" + std::string(kMagic) +
                  " 1 SEED RATE WIDTH HEIGHT\" expected)";
            return std::nullopt;
        }
        // Bounds are checked before the values leave this function, so a replay that loads has a
        // rate and sides of at least 1.
        if (h.fixedRate < 1 || h.fixedRate > MAX_FIXED_RATE || h.width < 1 || h.width > MAX_SIDE ||
            h.height < 1 || h.height > MAX_SIDE) {
            why = origin + ":1: fixed rate " + std::to_string(h.fixedRate) + " or size " +
                  std::to_string(h.width) + "x" + std::to_string(h.height) + " out of range (rate 1-" +
                  std::to_string(MAX_FIXED_RATE) + ", sides 1-" + std::to_string(MAX_SIDE) + ")";
            return std::nullopt;
        }
        for (std::string word; hs >> word;) {
            // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty value is
            // accepted, an empty key is not.
            const auto eq = word.find('=');
            if (eq == std::string::npos || eq == 0) {
                why = origin + ":1: header word \"" + word + "\" is not key=value";
                return std::nullopt;
            }
            h.tags.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
    }
    for (int lineNo = 2; at < text.size(); ++lineNo) {
        // Must be worked out before lineAt moves the position. record ends each frame with a
        // newline, so a malformed last line without one is taken as an interrupted write and
        // dropped; a malformed line anywhere else rejects the file.
        const bool lastUnended = text.find('\n', at) == std::string_view::npos;
        const std::string line = lineAt(at);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto f = parseFrame(line);
        if (!f) {
            if (lastUnended) {
                Log::warn(origin + ":" + std::to_string(lineNo) + ": the last frame is cut short; left out");
                break;
            }
            why = origin + ":" + std::to_string(lineNo) + ": malformed frame";
            return std::nullopt;
        }
        // Counts played frames, not lines: two lines with repeats 1 and 5 add 6.
        r.frameCount_ += static_cast<std::size_t>(f->repeat);
        r.frames_.push_back(*f);
    }
    return r;
}

// The first match wins if a key occurs twice. The pointer leads into tags, so it holds only as
// long as they are unchanged.
const std::string* InputRecorder::Header::tag(const std::string& key) const {
    for (const auto& [k, v] : tags)
        if (k == key) return &v;
    return nullptr;
}

std::string InputRecorder::formatFrame(const Frame& f) {
    const InputState& i = f.input;
    // One bit per switch: pointer down and held gives 3, held with a keyboard present gives 18.
    // parseFrame unpacks the same bits.
    unsigned flags = (i.pointerDown ? 1u : 0u) | (i.pointerHeld ? 2u : 0u) | (i.pointerUp ? 4u : 0u) |
                     (i.touchScreenUsed ? 8u : 0u) | (i.keyboardPresent ? 16u : 0u);
    std::string s = "f " + std::to_string(f.steps) + ' ' + std::to_string(i.touchCount) + ' ' +
                    std::to_string(static_cast<int>(i.touch.phase)) + ' ' + f2s(i.touch.position.x) + ' ' +
                    f2s(i.touch.position.y) + ' ' + f2s(i.touch.deltaPosition.x) + ' ' +
                    f2s(i.touch.deltaPosition.y) + ' ' + f2s(i.pointerPosition.x) + ' ' +
                    f2s(i.pointerPosition.y) + ' ' + std::to_string(flags) + ' ' + std::to_string(i.keysDown);
    // The optional parts are written only when they differ from an ordinary frame, which keeps
    // most lines short. Each starts with its own mark, so the reader can tell them apart.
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
        i.touch.deltaPosition.x >> i.touch.deltaPosition.y >> i.pointerPosition.x >> i.pointerPosition.y >>
        flags >> i.keysDown;
    // The bounds on phase match the five TouchPhase values, 0 to 4, so the cast below cannot
    // produce one outside the enum.
    if (!ls || tag != "f" || f.steps < 0 || f.steps > MAX_STEPS_PER_FRAME || phase < 0 || phase > 4 ||
        i.touchCount < 0)
        return std::nullopt;
    i.touch.phase = static_cast<TouchPhase>(phase);
    i.pointerDown = flags & 1u;
    i.pointerHeld = flags & 2u;
    i.pointerUp = flags & 4u;
    i.touchScreenUsed = flags & 8u;
    i.keyboardPresent = flags & 16u;
    std::string extra;
    // Optional parts may come in any order, and an unknown mark rejects the line.
    while (ls >> extra) {
        if (extra == "p") {
            ls >> f.pause;
            // The value is judged only if it was read; a missing or unreadable number falls
            // through to the stream check at the end of the loop.
            if (ls && f.pause != 1 && f.pause != -1) return std::nullopt;
        } else if (extra == "r") {
            ls >> f.width >> f.height;
            if (ls && (f.width < 1 || f.width > MAX_SIDE || f.height < 1 || f.height > MAX_SIDE))
                return std::nullopt;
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
    // Does nothing on a replay. A failed write leaves the stream in its error state, so later
    // frames are dropped as well.
    if (replay_ || !out_) return;
    out_ << formatFrame(f) << '\n';
    // Flushed per frame, so if the game crashes the frames already recorded are in the file.
    out_.flush();
}

// Hands a repeated line out one frame at a time. With repeat 3, the first call advances cursor_
// and sets repeatLeft_ to 2, the next two count it down to 0, and the fourth moves to the next
// line or returns nothing at the end.
std::optional<InputRecorder::Frame> InputRecorder::next() {
    if (repeatLeft_ > 0) {
        --repeatLeft_;
    } else {
        if (cursor_ >= frames_.size()) return std::nullopt;
        repeatLeft_ = frames_[cursor_++].repeat - 1;
    }
    // cursor_ is already one past the line being played. The copy gets repeat 1 because it stands
    // for a single frame; the stored line keeps its count.
    Frame f = frames_[cursor_ - 1];
    f.repeat = 1;
    return f;
}

} // namespace eng
