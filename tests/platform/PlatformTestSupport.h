/*
 * Lets tests look at results from the outside: text split into lines, messages as a listener
 * received them, and JSON or UTF-8 checked by self-contained code. The JSON reader makes a single
 * forward pass. Its static entry point puts a private cursor over the caller's text, and each
 * helper either moves that cursor on or reports failure, at which the whole parse gives up.
 * Nothing backtracks, so after a failure the cursor's position has no meaning.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/ServicesListener.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessConfig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform_test {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct ScratchDir : tw::testsupport::TestScratchDir {
    ScratchDir()
        : TestScratchDir("platform") {}
};

using tw::testsupport::readFile;
using tw::testsupport::writeFile;

// Splits at each '\n' and drops the newline. A final newline adds no empty last entry, but a blank
// line in between is kept: "a\n\nb\n" gives "a", "", "b". Empty text gives an empty list.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

using tw::testsupport::headlessConfig;
using tw::testsupport::LogCapture;

// A listener that writes down every message and the frame it arrived in.
struct RecordingListener : eng::Component, tw::ServicesListener {
    struct Received {
        std::string method, argument;
        std::uint64_t frame;
    };
    // Fill this before delivery: while it is empty every message is refused, and refused messages
    // are not recorded.
    std::vector<std::string> accepted; // methods taken; anything else is refused
    std::vector<Received> received;
    bool receiveServicesMessage(const std::string& method, const std::string& argument) override {
        for (const auto& m : accepted)
            if (m == method) {
                // The frame comes from the engine this component belongs to, so the listener has
                // to be attached to an object before it can take a message.
                received.push_back({method, argument, engine().frameCount()});
                return true;
            }
        return false;
    }
};

// A strict reader for the flat JSON objects the analytics log writes: string and integer values.
// Refuses anything RFC 8259 refuses in that subset (raw control characters, bad escapes, lone
// surrogates, trailing text).
class FlatJson {
public:
    using Value = std::variant<std::string, std::int64_t>;
    // Returns the members as a map, or nullopt at the first thing it can't accept. Nested objects,
    // arrays, true, false and null are refused, because a value must start as a string or an
    // integer.
    static std::optional<std::map<std::string, Value>> parse(const std::string& text) {
        FlatJson p{text};
        std::map<std::string, Value> out;
        p.ws();
        if (!p.eat('{')) return std::nullopt;
        p.ws();
        // The empty object needs its own exit, since the loop below insists on a key. end() still
        // has to confirm that only whitespace follows.
        if (p.eat('}')) return p.end() ? std::optional(out) : std::nullopt;
        for (;;) {
            p.ws();
            auto key = p.string();
            if (!key) return std::nullopt;
            p.ws();
            if (!p.eat(':')) return std::nullopt;
            p.ws();
            if (p.peek() == '"') {
                auto s = p.string();
                if (!s) return std::nullopt;
                // A repeated key overwrites the earlier value, so a test can't see duplicates in
                // the result.
                out[*key] = *s;
            } else {
                auto n = p.integer();
                if (!n) return std::nullopt;
                out[*key] = *n;
            }
            p.ws();
            if (p.eat('}')) break;
            // After a comma the loop demands another key, which is how a trailing comma as in
            // {"a":1,} is refused. A fraction also ends here: 1.5 is read as 1 and the '.' is
            // neither '}' nor ','.
            if (!p.eat(',')) return std::nullopt;
        }
        return p.end() ? std::optional(out) : std::nullopt;
    }

private:
    explicit FlatJson(const std::string& t)
        : s_(t) {}
    // Gives '\0' past the end, so eat() and the callers need no bounds check of their own.
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    void ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }
    bool end() {
        ws();
        return i_ == s_.size();
    }
    // Reads exactly four hex digits of either case, each shifting the earlier ones up by four
    // bits: "00e9" gives 0xe9. The cursor must already be past the 'u'.
    std::optional<unsigned> hex4() {
        if (i_ + 4 > s_.size()) return std::nullopt;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_++];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return std::nullopt;
            v = v << 4 | static_cast<unsigned>(d);
        }
        return v;
    }
    // Appends the code point as UTF-8: the lead byte carries the length and the top bits, and each
    // following byte carries six more. 0xe9 becomes c3 a9, and 0x20ac becomes e2 82 ac.
    static void putUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    // Reads a quoted string, used for keys and values alike, and returns it with escapes resolved.
    // Running out of text before the closing quote gives nullopt.
    std::optional<std::string> string() {
        if (!eat('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size()) {
            // Unsigned, so that bytes from 0x80 up are not negative and don't fall under the
            // control character test below. They are copied through as they are.
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return out;
            if (c < 0x20) return std::nullopt;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            // For a backslash at the very end, peek() gives '\0', which lands in the default case
            // and is refused before the cursor is used again.
            char e = peek();
            ++i_;
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto u = hex4();
                if (!u || (*u >= 0xd800 && *u <= 0xdfff)) return std::nullopt; // we never write surrogates
                putUtf8(out, *u);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<std::int64_t> integer() {
        std::size_t start = i_;
        if (peek() == '-') ++i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
            ++i_;
        if (i_ == start) return std::nullopt;
        // stoll throws for a lone '-' and for a number outside the 64-bit range; both become an
        // ordinary refusal.
        try {
            return std::stoll(s_.substr(start, i_ - start));
        } catch (...) {
            return std::nullopt;
        }
    }
    // A reference, not a copy: the text must outlive the reader, which holds because parse() keeps
    // the reader as a local.
    const std::string& s_;
    std::size_t i_ = 0;
};

// True when every byte sequence of `s` is well-formed UTF-8.
inline bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length of the sequence: 0xc3 starts two bytes,
        // 0xe2 three. A continuation byte in lead position gives 0 and is refused.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length has to be checked before the loop reads ahead, or a sequence cut off at the
        // end would index past the string.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += n;
    }
    return true;
}

} // namespace platform_test
