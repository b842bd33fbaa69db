#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"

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
        int pause = 0;              // app pause notice this frame (+1 / -1)
        int width = 0, height = 0;  // non-zero: the screen was resized to this
        bool asyncDone = false;     // a background scene load took over at the end of this frame
        int repeat = 1;             // in a file: this frame, this many times in a row ("* n")
    };
    static constexpr int MAX_REPEAT = 1000000;

    static std::optional<InputRecorder> openForRecording(const std::filesystem::path& file, const Header& h);
    // nullopt (with a log line) if the file is missing or malformed.
    static std::optional<InputRecorder> openForReplay(const std::filesystem::path& file);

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
