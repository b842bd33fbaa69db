#pragma once
#include "engine/input/Input.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// Records every frame's input and fixed-step count to a text file, or plays such a file back so a
// run repeats bit for bit. Floats are written with enough digits to round-trip exactly.
class InputRecorder {
public:
    struct Header {
        std::uint64_t seed = 0;
        int fixedRate = 60;
        int width = 1280, height = 720;
        // Extra words of the header line, key=value each: what the app needs to start the run the
        // same way again (a start level, say). Keys and values hold no spaces.
        std::vector<std::pair<std::string, std::string>> tags;
        const std::string* tag(const std::string& key) const;
    };
    struct Frame {
        int steps = 0;
        InputState input{};
        int pause = 0;             // app pause notice this frame (+1 / -1)
        int width = 0, height = 0; // non-zero: the screen was resized to this
        bool asyncDone = false;    // a background scene load took over at the end of this frame
        int repeat = 1;            // in a file: this frame, this many times in a row ("* n")
    };
    static constexpr int MAX_REPEAT = 1000000;
    // What a replay must keep to be played. The file cap is hours of play written frame by frame;
    // a longer run is no recording of ours.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr int MAX_FIXED_RATE = 1000; // steps per second, from 1
    static constexpr int MAX_SIDE = 16384;      // screen pixels, from 1
    static constexpr int MAX_STEPS_PER_FRAME = 1000;

    // nullopt (with a log line, and the reason in `why` when given) if the file cannot be written:
    // only a regular file is, and opening never blocks on a FIFO.
    static std::optional<InputRecorder> openForRecording(const std::filesystem::path& file, const Header& h,
                                                         std::string* why = nullptr);
    // nullopt (with a log line, and the reason in `why` when given) if the file cannot be played:
    // missing, not a regular file, over MAX_FILE_BYTES, or not a well-formed replay.
    static std::optional<InputRecorder> openForReplay(const std::filesystem::path& file,
                                                      std::string* why = nullptr);
    // The same from the file's text. `origin` names it in `why` and in warnings. A last line cut
    // short (no line break after it, as a recording killed mid-write leaves it) is dropped with a
    // warning; any other bad line makes the whole replay unusable.
    static std::optional<InputRecorder> parseReplay(std::string_view text, const std::string& origin,
                                                    std::string& why);

    void record(const Frame& f);
    // The next recorded frame, or nullopt at the end.
    std::optional<Frame> next();
    const Header& header() const { return header_; }
    bool replaying() const { return replay_; }
    // Frames in the file, repeats counted.
    std::size_t frameCount() const { return frameCount_; }

    static std::string formatFrame(const Frame& f);
    static std::optional<Frame> parseFrame(const std::string& line);

private:
    Header header_;
    bool replay_ = false;
    std::ofstream out_;
    std::vector<Frame> frames_;
    std::size_t cursor_ = 0;
    int repeatLeft_ = 0; // further copies of frames_[cursor_ - 1] still to give
    std::size_t frameCount_ = 0;
};

} // namespace eng
