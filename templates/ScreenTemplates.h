#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Engine;
class Object;
} // namespace eng

namespace tw {

class ConfigFile;
class SimpleButton;
class TransitionController;
class UIController;

// Sorting layers of the screens around the game, back to front. The transition (UiTemplates) draws
// above them all.
namespace screenLayer {
inline constexpr int BACKDROP = -10;
inline constexpr int PICTURE = 0;
inline constexpr int UI = 10;
inline constexpr int DARKEN = 20;
inline constexpr int DIALOG = 30;
inline constexpr int DIALOG_BUTTONS = 31;
inline constexpr int POPUP = 50;
} // namespace screenLayer

// The deployment settings of the screens: "settings.cfg" from the data folders, then the command
// line's --set pairs over it. Keys:
//     crossPromotion.url       base address of the cross-promotion document (none: nothing is asked)
//     studio.url               the studio's web site (the "more games" buttons)
//     studio.androidStoreUrl   the studio's page on the Android store (used there)
//     studio.iosStoreUrl       the studio's page on the iPhone store (used there)
//     game.webLink             the game's page, put into the share texts; when absent, the studio's
//                              site + "/mobile/?app=tumblewagmobile"
// Every address must be http or https; any other is logged and left unset. Also gives the share
// texts their link.
inline constexpr const char* SCREEN_SETTINGS_FILE = "settings.cfg";
inline constexpr const char* GAME_WEB_LINK_KEY = "game.webLink";
ConfigFile loadScreenSettings(eng::Engine& engine, const std::vector<std::pair<std::string, std::string>>& overrides);
// Every key above, as the command line checks its --set pairs against.
std::vector<std::string> screenSettingKeys();

// The singletons every screen scene holds, created in scene order so they are ready for the
// screens' own set-up: global settings, the sound manager, the cross-promotion. In every scene but
// the first the copies stand aside for the first ones.
void addSceneSingletons(eng::Engine& engine, const ConfigFile& settings);

// A camera at the origin with half-height `size` (0: the game's normal size for this screen), and
// the sequence's backdrop behind it all, grown to cover the view if need be.
eng::Object* addScreenCamera(eng::Engine& engine, const std::string& backdrop, float size = 0);

// Makes sure the overlay templates the screens use (the transition, the bitmap glyph) are there.
void registerScreenTemplates(eng::Engine& engine);

// The scene's UI root under `camera` with its transition (cover, curtain, logo, and with
// `withLoadingAnim` the loading animation of a load in the background).
UIController& addScreenUi(eng::Engine& engine, eng::Object& camera, TransitionController*& transition,
                          bool withLoadingAnim);

// A sprite button: pictures `sprite`_up and `sprite`_down, a box shape the size of the picture (or
// `box`, when given), at `position` under `parent`.
SimpleButton& addButton(eng::Engine& engine, eng::Object* parent, const std::string& name, const std::string& sprite,
                        eng::Vec3 position, int sortingLayer, eng::Vec2 box = {});

// A picture at `position` under `parent`.
eng::Object* addPicture(eng::Engine& engine, eng::Object* parent, const std::string& name, const std::string& sprite,
                        eng::Vec3 position, int sortingLayer);

} // namespace tw
