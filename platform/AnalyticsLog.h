#pragma once
#include "platform/ServicesComponent.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw {

// The desktop's analytics: a local file of JSON lines, one object per screen view or event, for the
// developers to read. Nothing is ever sent anywhere. When the file passes `rotateAt` bytes it
// becomes <file>.1 (replacing the older one) and a new file starts, so it never grows without end.
class AnalyticsLog {
public:
    using Field = std::pair<std::string, ServicesArg>;

    // An empty path writes nothing.
    explicit AnalyticsLog(std::filesystem::path file, std::size_t rotateAt = 1024 * 1024);

    // Appends {"time":<unix seconds>, <fields in order>} as one line. False (logged once) when the
    // file cannot be written; the game goes on.
    bool append(const std::vector<Field>& fields);
    const std::filesystem::path& path() const { return file_; }

    // `text` as a JSON string literal: quotes, backslashes and control characters escaped, and any
    // byte sequence that is not UTF-8 replaced by U+FFFD, so every line stays valid JSON.
    static std::string quote(std::string_view text);

private:
    std::filesystem::path file_;
    std::size_t rotateAt_;
    bool failureLogged_ = false;
};

} // namespace tw
