#pragma once
#include <string>

namespace eng {
class Engine;
class Object;
} // namespace eng

namespace tw {

class GameController;
class TransitionController;
class UIController;
class UIDog;

// Every overlay sprite is drawn on this sorting layer, above the world; the orders below stack the
// overlay's pieces. The transition's cover hides the HUD and dialogs, the curtain slides over the
// cover, the pause menu lies on the curtain and the logo is above everything.
inline constexpr int UI_SORTING_LAYER = 100;
namespace uiorder {
inline constexpr int HUD = 0;
inline constexpr int HINT = 5;
inline constexpr int DIALOG = 10;
inline constexpr int COVER = 30;
inline constexpr int CURTAIN = 40;
inline constexpr int PAUSE = 50;
inline constexpr int LOGO = 60;
} // namespace uiorder

// The physics layer of button shapes; it collides with nothing, so buttons under the moving camera
// never touch the level's bodies.
inline constexpr const char* UI_PHYSICS_LAYER = "UI";

// Registers the overlay templates: glyph_pref (one bitmap-text glyph), cogButton_pref,
// gemCounter_pref, extraButtons_pref, pauseMenu_pref, levelSelect_pref, checkpoint_pref,
// tutorial_pref, tutorialKeys_pref, uiDog_pref, transition_pref and gameOverlay_pref (all of them
// together under a UIController, wired to each other).
void registerUiTemplates(eng::Engine& engine);

// The game scene's overlay, as a child of the main camera (so it is drawn in view units, about 106
// to the top edge). Sets gc.ui and gc.transition. Call it after the GameController component has
// been added: the controller then runs first each frame, so the back key that closes a dialog is
// not also read by the controller as a request for the pause menu.
UIController& buildGameOverlay(eng::Engine& engine, GameController& gc);

// For the other scenes: a UI root under `camera`, its dog curtain, and its transition (cover, logo
// and, with `withLoadingAnim`, the loading animation that makes the next scene load in the
// background). The transition and the curtain are wired to each other.
UIController& buildUiRoot(eng::Engine& engine, eng::Object& camera);
TransitionController& buildTransition(eng::Engine& engine, UIController& root, bool withLoadingAnim);

} // namespace tw
