/*
 * Reads settings text into a map where each value carries its source, and answers typed lookups
 * from it. load() hands the file's text to parse(); set() and apply() replace entries, so they
 * have to come after loading to win. The getters return the caller's fallback for an unset key,
 * and getBool() and getInt() also do so, with a warning, for a value that does not fit.
 */
#include "platform/ConfigFile.h"

#include "engine/core/Log.h"
#include "engine/prefs/FileOps.h"

#include <cerrno>
#include <charconv>

namespace tw {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The '\r' is taken off the end only, which lets files with CRLF line ends parse.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// The bytes are compared as unsigned, so UTF-8 bytes above 0x7f pass instead of looking negative.
// A tab inside a value is refused; trim() removes those at the ends.
bool ConfigFile::validText(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

ConfigFile ConfigFile::parse(std::string_view text, std::string origin) {
    ConfigFile cfg;
    cfg.origin_ = std::move(origin);
    int lineNo = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break takes the rest of the text and ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits: "a = b = c" gives key "a" and value "b = c".
        std::size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : trim(line.substr(eq + 1));
        // A line without '=' arrives here with an empty key and is refused too. An empty value is
        // allowed.
        if (key.empty() || !validText(key) || !validText(value)) {
            eng::Log::warn(cfg.origin_ + ":" + std::to_string(lineNo) +
                           ": not a \"key = value\" line; skipped");
            continue;
        }
        cfg.values_[std::string(key)] = {std::string(value), cfg.origin_ + ":" + std::to_string(lineNo)};
    }
    return cfg;
}

ConfigFile ConfigFile::load(const std::filesystem::path& file) {
    std::string text;
    const int err = eng::FileOps().readWhole(file, MAX_FILE_SIZE, text);
    if (err == EFBIG) {
        eng::Log::warn(file.string() + ": too large for a settings file; ignored");
        text.clear();
    } else if (err) {
        if (err != ENOENT)
            eng::Log::warn(file.string() + ": cannot be read (" + eng::FileOps::errorText(err) + "); ignored");
        text.clear();
    }
    // Parsing runs even after a failed read: the cleared text gives empty settings whose origin
    // still names the file.
    return parse(text, file.string());
}

void ConfigFile::set(std::string key, std::string value, std::string where) {
    values_[std::move(key)] = {std::move(value), where.empty() ? origin_ : std::move(where)};
}

void ConfigFile::apply(const std::vector<std::pair<std::string, std::string>>& overrides) {
    for (const auto& [k, v] : overrides) {
        if (k.empty() || !validText(k) || !validText(v)) {
            eng::Log::warn(std::string(OVERRIDE_ORIGIN) +
                           ": a key or value with a control character; ignored");
            continue;
        }
        set(k, v, OVERRIDE_ORIGIN);
    }
}

// The pointer leads into the map, so a later set() of the same key changes the text behind it.
const std::string* ConfigFile::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second.text;
}

const std::string& ConfigFile::originOf(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? origin_ : it->second.where;
}

std::string ConfigFile::getString(std::string_view key, const std::string& fallback) const {
    const std::string* v = find(key);
    return v ? *v : fallback;
}

bool ConfigFile::getBool(std::string_view key, bool fallback) const {
    const std::string* v = find(key);
    if (!v) return fallback;
    // The match is exact, so "TRUE" warns and gives the fallback.
    if (*v == "1" || *v == "true" || *v == "yes" || *v == "on") return true;
    if (*v == "0" || *v == "false" || *v == "no" || *v == "off") return false;
    warnValue(key, *v, "1 or 0");
    return fallback;
}

std::int64_t ConfigFile::getInt(std::string_view key, std::int64_t fallback, std::int64_t min,
                                std::int64_t max) const {
    const std::string* v = find(key);
    if (!v) return fallback;
    std::int64_t out = 0;
    auto [end, err] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The number must use up the whole text: "12px" stops after 12 and is refused, as is a value
    // too large for 64 bits. Both bounds are included.
    if (err != std::errc{} || end != v->data() + v->size() || out < min || out > max) {
        warnValue(key, *v,
                  ("a whole number from " + std::to_string(min) + " to " + std::to_string(max)).c_str());
        return fallback;
    }
    return out;
}

void ConfigFile::warnValue(std::string_view key, const std::string& value, const char* expected) const {
    eng::Log::warn(originOf(key) + ": " + std::string(key) + " = \"" + value + "\" is not " + expected +
                   "; the default is kept");
}

} // namespace tw
