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
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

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
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        std::size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : trim(line.substr(eq + 1));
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
    eng::FileOps ops;
    int fd = -1;
    if (int err = ops.openForRead(file, fd)) {
        if (err != ENOENT)
            eng::Log::warn(file.string() + ": cannot be read (" + eng::FileOps::errorText(err) +
                           "); ignored");
        return parse({}, file.string());
    }
    std::string text;
    char buf[4096];
    int err = 0;
    for (;;) {
        std::size_t got = 0;
        err = ops.read(fd, buf, sizeof buf, got);
        if (err || got == 0) break;
        text.append(buf, got);
        if (text.size() > MAX_FILE_SIZE) break;
    }
    ops.close(fd);
    if (err) {
        eng::Log::warn(file.string() + ": cannot be read (" + eng::FileOps::errorText(err) + "); ignored");
        return parse({}, file.string());
    }
    if (text.size() > MAX_FILE_SIZE) {
        eng::Log::warn(file.string() + ": too large for a settings file; ignored");
        return parse({}, file.string());
    }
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
