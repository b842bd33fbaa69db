#include "platform/ConfigFile.h"

#include "engine/core/Log.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tw {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool hasControlBytes(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

} // namespace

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
        if (key.empty() || hasControlBytes(key) || hasControlBytes(value)) {
            eng::Log::warn(cfg.origin_ + ":" + std::to_string(lineNo) +
                           ": not a \"key = value\" line; skipped");
            continue;
        }
        cfg.values_[std::string(key)] = std::string(value);
    }
    return cfg;
}

ConfigFile ConfigFile::load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return parse({}, file.string());
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > MAX_FILE_SIZE) {
        eng::Log::warn(file.string() + ": unreadable or too large for a settings file; ignored");
        return parse({}, file.string());
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        eng::Log::warn(file.string() + ": cannot be opened; ignored");
        return parse({}, file.string());
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return parse(text, file.string());
}

void ConfigFile::set(std::string key, std::string value) {
    values_[std::move(key)] = std::move(value);
}

void ConfigFile::apply(const std::vector<std::pair<std::string, std::string>>& overrides) {
    for (const auto& [k, v] : overrides)
        set(k, v);
}

const std::string* ConfigFile::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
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
    eng::Log::warn(origin_ + ": " + std::string(key) + " = \"" + value + "\" is not " + expected +
                   "; the default is kept");
}

} // namespace tw
