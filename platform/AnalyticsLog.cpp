/*
 * Turns each set of fields into one JSON line and appends it to a local file. append() builds the
 * whole line first, with quote() escaping keys and text values, then rotates a full file, opens,
 * writes and closes, so no descriptor is held between calls. A run of failures is logged once,
 * until a write succeeds again.
 */
#include "platform/AnalyticsLog.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tw {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 (overlong forms, surrogates and
// code points above U+10FFFF are refused, as JSON parsers do).
std::size_t utf8Length(std::string_view s) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Needs at least one byte; quote() calls this only while text remains.
    unsigned char c = b(0);
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80) return 1;
    // Lead bytes 0xc0 and 0xc1 could only begin overlong forms, so the range starts at 0xc2.
    if (c >= 0xc2 && c <= 0xdf)
        n = 2, cp = c & 0x1f;
    else if (c >= 0xe0 && c <= 0xef)
        n = 3, cp = c & 0x0f;
    else if (c >= 0xf0 && c <= 0xf4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
        cp = cp << 6 | (b(i) & 0x3f);
    }
    // The length alone does not prove the form: e0 80 80 decodes to 0, which is overlong, and ed
    // a0 80 to the surrogate 0xd800.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

// write() may take only part of the bytes, so the loop resumes at the first unwritten one. A
// result of 0 counts as failure, or the loop could spin forever.
bool writeAll(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file, std::size_t rotateAt)
    : file_(std::move(file))
    , rotateAt_(rotateAt) {}

std::string AnalyticsLog::quote(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text[0]);
        std::size_t n = utf8Length(text);
        if (n == 0) {
            out += "\\ufffd";
            // Drops just the one bad byte, so a sound character right after it survives.
            text.remove_prefix(1);
            continue;
        }
        if (n > 1) {
            out.append(text.substr(0, n));
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
        text.remove_prefix(n);
    }
    out += '"';
    return out;
}

bool AnalyticsLog::append(const std::vector<Field>& fields) {
    if (file_.empty()) return true; // kept in memory only
    using namespace std::chrono;
    std::string line =
        "{\"time\":" + std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    for (const auto& [key, value] : fields) {
        line += ',';
        line += quote(key);
        line += ':';
        if (const auto* s = std::get_if<std::string>(&value))
            line += quote(*s);
        else
            line += std::to_string(std::get<std::int64_t>(value));
    }
    line += "}\n";

    auto fail = [&](const std::string& what) {
        if (!failureLogged_)
            eng::Log::warn("analytics: " + file_.string() + ": " + what + "; events are not kept");
        failureLogged_ = true;
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto size = std::filesystem::file_size(file_, ec);
    // The new line counts towards the limit, so rotation comes before the write that would pass
    // it. A missing file sets ec and skips this.
    if (!ec && size + line.size() > rotateAt_) {
        auto old = file_;
        old += ".1";
        std::filesystem::rename(file_, old, ec);
        if (ec) return fail("cannot rotate (" + ec.message() + ")");
    }
    int fd;
    do {
        fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(std::strerror(errno));
    bool ok = writeAll(fd, line);
    // close() may overwrite errno, so the write's error is saved first.
    int saved = errno;
    ::close(fd);
    if (!ok) return fail(std::strerror(saved));
    failureLogged_ = false;
    return true;
}

} // namespace tw
