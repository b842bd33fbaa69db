#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw {

// Deployment settings: one "key = value" a line, '#' starts a comment line, blank lines are
// skipped. Later lines win, and overrides (the command line's --set key=value) win over the file.
// Bad lines and bad values are logged with where the value came from (the file and its line, or
// --set) and the default is kept.
class ConfigFile {
public:
    // Far above any real settings file; a bigger file is not ours and is ignored.
    static constexpr std::size_t MAX_FILE_SIZE = 64 * 1024;
    // Where apply()'s values come from, as the warnings name it.
    static constexpr const char* OVERRIDE_ORIGIN = "--set";

    static ConfigFile parse(std::string_view text, std::string origin);
    // A missing file gives empty settings without a word; an unreadable one (or a folder or FIFO
    // under its name, which is never waited on) is logged and ignored.
    static ConfigFile load(const std::filesystem::path& file);

    // What a value may hold: no control characters (a line break would end it in the file).
    static bool validText(std::string_view text);

    // `where` names the value's source in warnings; empty: this settings' origin.
    void set(std::string key, std::string value, std::string where = {});
    // Overrides with a control character are refused (logged) and the earlier value kept.
    void apply(const std::vector<std::pair<std::string, std::string>>& overrides);

    const std::string* find(std::string_view key) const;
    // Where the key's value came from ("settings.cfg:12", "--set"), or origin() when it is unset.
    const std::string& originOf(std::string_view key) const;
    std::string getString(std::string_view key, const std::string& fallback) const;
    // 1/0, true/false, yes/no, on/off.
    bool getBool(std::string_view key, bool fallback) const;
    std::int64_t getInt(std::string_view key, std::int64_t fallback, std::int64_t min,
                        std::int64_t max) const;
    const std::string& origin() const { return origin_; }

private:
    void warnValue(std::string_view key, const std::string& value, const char* expected) const;

    struct Value {
        std::string text;
        std::string where;
    };
    std::map<std::string, Value, std::less<>> values_;
    std::string origin_;
};

} // namespace tw
