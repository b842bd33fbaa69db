// libFuzzer target: the deployment settings (settings.cfg and services.cfg) and --set overrides.
// Whatever the file holds, every value kept is one line of text, typed reads stay in their range,
// and the services take only well-formed identifiers from it.
#include "app/AppOptions.h"
#include "fuzz/FuzzCheck.h"
#include "game/services/Achievements.h"
#include "platform/ConfigFile.h"
#include "platform/DesktopServices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using fuzzcheck::check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tw::ConfigFile cfg = tw::ConfigFile::parse(text, "settings.cfg");
    // The same lines as the command line's pairs, over the file.
    std::vector<std::pair<std::string, std::string>> overrides;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (const auto eq = line.find('='); eq != std::string_view::npos && eq > 0 && overrides.size() < 8)
            overrides.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    if (!overrides.empty() && data[0] % 2) cfg.apply(overrides);

    static const std::vector<std::string> keys = knownSettingKeys();
    for (const std::string& key : keys) {
        if (const std::string* v = cfg.find(key)) {
            check(tw::ConfigFile::validText(*v));
            const std::string& where = cfg.originOf(key);
            check(where == tw::ConfigFile::OVERRIDE_ORIGIN || where.rfind("settings.cfg:", 0) == 0);
        }
        const std::int64_t n = cfg.getInt(key, 7, -3, 40);
        check(n >= -3 && n <= 40);
        cfg.getBool(key, true);
    }

    tw::DesktopServicesSettings services;
    services.read(cfg);
    check(services.videoFrames >= 1 && services.videoFrames <= 3600);
    tw::Achievements::achievements = tw::Achievements::placeholderIdentifiers();
    tw::Achievements::configure(cfg);
    for (const std::string& id : tw::Achievements::achievements)
        check(tw::Achievements::validIdentifier(id));
    return 0;
}
