/*
 * Turns the settings file and the command line pairs into one configuration and hands it round at
 * start-up. install() leaves if a services component is registered, then passes the configuration
 * to Achievements, to the analytics id in GameServices and to the desktop services settings, in
 * that order. The desktop component is created last but one, followed by the rewarded-video
 * listener that its settings refer to by object name.
 */
#include "game/services/ServicesSetup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/services/Achievements.h"
#include "game/services/GameServices.h"
#include "game/services/IcentivizedAdListener.h"
#include "game/services/ServicesRoute.h"
#include "platform/ConfigFile.h"
#include "platform/DesktopServices.h"
#include "platform/ServicesRegistry.h"

namespace tw {

ConfigFile ServicesSetup::loadConfig(eng::Engine& engine,
                                     const std::vector<std::pair<std::string, std::string>>& overrides) {
    auto file = engine.resources().findFile(CONFIG_FILE);
    // Without a file an empty text is parsed under the same name, so the overrides still have a
    // configuration to go into.
    ConfigFile cfg = file ? ConfigFile::load(*file) : ConfigFile::parse({}, CONFIG_FILE);
    cfg.apply(overrides);
    return cfg;
}

std::vector<std::string> ServicesSetup::settingKeys() {
    std::vector<std::string> keys;
    for (const char* name : Achievements::NAMES) keys.push_back(std::string(Achievements::KEY_PREFIX) + name);
    keys.emplace_back(TRACKING_ID_KEY);
    for (const char* key : DesktopServicesSettings::KEYS) keys.emplace_back(key);
    return keys;
}

void ServicesSetup::install(eng::Engine& engine,
                            const std::vector<std::pair<std::string, std::string>>& overrides) {
    if (ServicesRegistry::installed()) return;
    const ConfigFile cfg = loadConfig(engine, overrides);

    Achievements::configure(cfg);
    if (const std::string* id = cfg.find(TRACKING_ID_KEY)) {
        // A malformed id is refused with a warning that names where the setting came from, and the
        // id already in GameServices stays in use.
        if (Achievements::validIdentifier(*id))
            GameServices::analyticsTrackingId = *id;
        else
            eng::Log::warn(cfg.originOf(TRACKING_ID_KEY) + ": " + TRACKING_ID_KEY + " is not an identifier; keeping " +
                           GameServices::analyticsTrackingId);
    }

    DesktopServicesSettings ds;
    ds.className = GameServices::componentClassName();
    ds.videoListener = IcentivizedAdListener::OBJECT_NAME;
    ds.exitListener = ServicesRoute::TITLE_SCREEN;
    ds.read(cfg);
    DesktopServices::create(engine.world(), std::move(ds));
    // A listener root that is already in the world is kept, so a second one is not created beside
    // it.
    if (!engine.world().findRoot(IcentivizedAdListener::OBJECT_NAME))
        IcentivizedAdListener::create(engine.world());
}

} // namespace tw
