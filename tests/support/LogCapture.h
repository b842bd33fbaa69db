/*
 * Lends the engine's log a string of its own and withdraws it on destruction; copying is deleted
 * because the log keeps that string's address.
 */
#pragma once
// What the engine's log says while the object lives.
#include "engine/core/Log.h"

#include <cstddef>
#include <string>

namespace tw::testsupport {

class LogCapture {
public:
    LogCapture() { eng::Log::setCapture(&text_); }
    ~LogCapture() { eng::Log::setCapture(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    bool contains(const std::string& s) const { return text_.find(s) != std::string::npos; }
    std::size_t count(const std::string& s) const {
        std::size_t n = 0;
        // The search resumes one character after each hit, so overlapping matches count: "aa" is
        // found twice in "aaa".
        for (std::size_t at = text_.find(s); at != std::string::npos; at = text_.find(s, at + 1))
            ++n;
        return n;
    }

private:
    std::string text_;
};

} // namespace tw::testsupport
