/*
 * Builds the title screen. The builder adds the singletons, camera and UI root, hangs the picture,
 * buttons and dialogs under that root, and finally creates a TitleScreen that receives pointers to
 * them. The settings dialog, exit dialog and popup each get a pointer back to the TitleScreen, so
 * control can pass both ways. Those back links can only be set at the end, once the TitleScreen
 * exists.
 */
#include "scenes/TitleScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/services/PopupController.h"
#include "game/ui/ClearData.h"
#include "game/ui/ExitDialog.h"
#include "game/ui/Settings.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TitleScreen.h"
#include "game/ui/TransitionController.h"
#include "game/ui/UIController.h"
#include "platform/ConfigFile.h"
#include "templates/ScreenTemplates.h"

namespace tw {

namespace {

// Dialog buttons swap and stack in place: a press must begin on the button it ends on, or the
// release that pressed one would also press whatever shows up under the finger.
SimpleButton& dialogButton(eng::Engine& e, eng::Object* parent, const char* name, const char* sprite, eng::Vec3 at) {
    SimpleButton& b = addButton(e, parent, name, sprite, at, screenLayer::DIALOG_BUTTONS);
    b.allowSlideFromOutside = false;
    return b;
}

// Builds two panels, the settings and the clear-data confirmation, and links each to the other.
// Only the Settings is returned; the caller reaches the confirmation through its clearData field.
// titleScreen stays unset here and is filled in by registerTitleScene.
Settings& buildSettings(eng::Engine& e, eng::Object* ui) {
    eng::Object* dialog = addPicture(e, ui, "Settings", "ui/settings_panel", {0, -4, 0}, screenLayer::DIALOG);
    Settings& s = dialog->addComponent<Settings>();
    // Each on and off pair shares one spot, (-30, 28) for music and (30, 28) for sound effects, so
    // showing both at once would stack them.
    s.musicOnButton = &dialogButton(e, dialog, "musicOn", "ui/music_on", {-30, 28, 0});
    s.musicOffButton = &dialogButton(e, dialog, "musicOff", "ui/music_off", {-30, 28, 0});
    s.sfxOnButton = &dialogButton(e, dialog, "sfxOn", "ui/sfx_on", {30, 28, 0});
    s.sfxOffButton = &dialogButton(e, dialog, "sfxOff", "ui/sfx_off", {30, 28, 0});
    s.vornaleButton = &dialogButton(e, dialog, "moreGames", "ui/more_games", {0, -12, 0});
    s.clearDataButton = &dialogButton(e, dialog, "clearData", "ui/clear_data", {0, -46, 0});
    s.closeButton = &dialogButton(e, dialog, "close", "ui/close", {84, 66, 0});

    // Parented to the UI root and not to the settings panel, so hiding one does not hide the
    // other.
    eng::Object* confirm = addPicture(e, ui, "ClearData", "ui/clear_data_panel", {0, 0, 0}, screenLayer::DIALOG);
    ClearData& c = confirm->addComponent<ClearData>();
    c.noButton = &dialogButton(e, confirm, "no", "ui/no", {-42, -28, 0});
    c.yesButton = &dialogButton(e, confirm, "yes", "ui/yes", {42, -28, 0});
    c.settings = &s;
    s.clearData = &c;
    return s;
}

// The yes and no buttons sit where the clear-data panel has its own, 42 units either side of the
// centre. The caller has to set titleScreen.
ExitDialog& buildExitDialog(eng::Engine& e, eng::Object* ui) {
    eng::Object* dialog = addPicture(e, ui, "ExitDialog", "ui/quit_panel", {0, 0, 0}, screenLayer::DIALOG);
    ExitDialog& d = dialog->addComponent<ExitDialog>();
    d.noButton = &dialogButton(e, dialog, "no", "ui/no", {-42, -28, 0});
    d.yesButton = &dialogButton(e, dialog, "yes", "ui/yes", {42, -28, 0});
    return d;
}

// Stacks four pieces on consecutive layers: the overlay at the bottom, then the picture, the frame
// and the close button. The frame is therefore drawn over the picture but under the button. As
// with the dialogs, titleScreen is left to the caller.
PopupController& buildPopup(eng::Engine& e, eng::Object* ui) {
    eng::Resources& res = e.resources();
    eng::Object* root = e.world().createObject("CrossPromotionPopup", ui);
    PopupController& p = root->addComponent<PopupController>();
    p.overlay = addPicture(e, root, "overlay", "ui/darken", {0, 0, 0}, screenLayer::POPUP);
    p.overlay->setLocalScale({10, 6, 1}); // a 50-unit sheet over any screen shape
    p.picture = addPicture(e, root, "picture", "", {0, 0, 0}, screenLayer::POPUP + 1);
    p.frame = addPicture(e, root, "frame", "ui/popup_frame", {0, 0, 0}, screenLayer::POPUP + 2);
    // Index 0 is the released look, which the button also starts with; index 1 is the pressed one.
    p.closeButtonStates = {res.sprite("ui/popup_close_up"), res.sprite("ui/popup_close_down")};
    p.closeButton = addPicture(e, root, "close", "ui/popup_close_up", {103, 73, 0}, screenLayer::POPUP + 3);
    // The close button is made with addPicture and not addButton, so its 24 by 24 box is added by
    // hand.
    eng::Collider::box(*p.closeButton, {24, 24});
    return p;
}

} // namespace

void registerTitleScene(eng::Engine& engine, const std::vector<std::pair<std::string, std::string>>& overrides) {
    registerScreenTemplates(engine);
    const ConfigFile settings = loadScreenSettings(engine, overrides);
    // The settings are read once at registration and copied into the builder, which outlives this
    // function.
    engine.registerScene(TransitionController::TITLE, [settings](eng::Engine& e) {
        eng::World& w = e.world();
        addSceneSingletons(e, settings);
        eng::Object* camera = addScreenCamera(e, "title_screen_new/backdrop", TitleScreen::CAMERA_SIZE);

        // The game scene is big to build: it loads in the background behind the loading animation.
        TransitionController* transition = nullptr;
        UIController& ui = addScreenUi(e, *camera, transition, true);
        // Parent of the pieces below that must scale with the UI; the TitleScreen object itself is
        // created outside it.
        eng::Object* uiRoot = &ui.object();
        // The title picture is part of the UI, so it shrinks with it on screens narrower than 3:2.
        eng::Object* picture = addPicture(e, uiRoot, "picture", "", {0, 30, 0}, screenLayer::PICTURE);
        // Most of the screen is the play area; its shape follows the screen's width.
        SimpleButton& play = addButton(e, uiRoot, "playButton", "ui/title_play", {0, -45, 0}, screenLayer::UI, {250, 130});
        SimpleButton& cog = addButton(e, uiRoot, "cog", "ui/cog", {143, 90, 0}, screenLayer::UI);
        SimpleButton& signIn = addButton(e, uiRoot, "googlePlusButton", "ui/sign_in", {-139, 91, 0}, screenLayer::UI);
        eng::Object* startGraph = addPicture(e, uiRoot, "startGraph", "ui/start_prompt", {0, -88, 0}, screenLayer::UI);
        startGraph->setActive(false);
        eng::Object* darken = addPicture(e, uiRoot, "darkenBackground", "ui/darken", {0, 0, 0}, screenLayer::DARKEN);
        Settings& settingsDialog = buildSettings(e, uiRoot);
        PopupController& popup = buildPopup(e, uiRoot);
        ExitDialog& exitDialog = buildExitDialog(e, uiRoot);

        // Named for the exit dialog's answer (ServicesRoute::TITLE_SCREEN).
        TitleScreen& title = w.createObject("TitleScreen")->addComponent<TitleScreen>();
        title.playButton = &play;
        title.cog = &cog;
        title.googlePlusButton = &signIn;
        title.settings = &settingsDialog;
        title.clearData = settingsDialog.clearData;
        title.popup = &popup;
        title.exitDialog = &exitDialog;
        exitDialog.titleScreen = &title;
        title.darkenBackground = darken;
        title.startGraph = startGraph;
        title.ui = &ui;
        title.transition = transition;
        title.picture = picture->getComponent<eng::SpriteRenderer>();
        settingsDialog.titleScreen = &title;
        popup.titleScreen = &title;
    });
}

} // namespace tw
