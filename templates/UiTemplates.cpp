/*
 * Builds the overlay of the game scene and the smaller UI roots of the other scenes. Each template
 * has a builder that fills a given root object with pictures, shapes and children, then stores
 * pointers to those parts in the component that drives them. registerUiTemplates files the
 * builders under their names, and the gameOverlay_pref builder instantiates most of the others
 * below one UIController. buildGameOverlay makes that whole set and hands it to the game
 * controller, while buildUiRoot and buildTransition, called in that order, give a scene only a
 * root, a curtain and a cover. The templates must be registered before anything is instantiated.
 */
#include "templates/UiTemplates.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/ExtraButtons.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextComponent.h"
#include "game/ui/TransitionController.h"
#include "game/ui/Tutorial.h"
#include "game/ui/TutorialKeys.h"
#include "game/ui/UIController.h"
#include "game/ui/UIDog.h"

namespace tw {

namespace {

// Colour of the dark outlines the generated art uses; the slash between two numbers takes it.
constexpr eng::Color kInk{0.17f, 0.11f, 0.10f, 1};

const eng::Sprite* sprite(eng::Object& o, const std::string& name) { return o.engine().resources().sprite(name); }

// The renderer is returned so that a caller can tint it, as the slash and the transition cover do.
eng::SpriteRenderer& draw(eng::Object& o, const std::string& picture, int order) {
    return o.addComponent<eng::SpriteRenderer>(sprite(o, picture), UI_SORTING_LAYER, order);
}

// The position is relative to the parent, so a group such as the gem row moves as one.
eng::Object& child(eng::Object& parent, const std::string& name, eng::Vec2 at) {
    eng::Object* o = parent.world().createObject(name, &parent);
    o->setLocalPosition(at.x, at.y);
    return *o;
}

// Looks up the layer and switches off its contacts with all 32 layers, itself included. It runs
// again for each button built; repeating it changes nothing, and no separate set-up step has to be
// remembered.
int uiLayer(eng::Engine& e) {
    eng::Physics& physics = e.physics();
    const int ui = physics.layer(UI_PHYSICS_LAYER);
    for (int other = 0; other < 32; ++other) physics.setLayersCollide(ui, other, false);
    return ui;
}

// A button from the pictures <base>_up and <base>_down, hit anywhere on its picture.
SimpleButton& button(eng::Object& parent, const std::string& name, const std::string& base, eng::Vec2 at,
                     eng::Vec2 size, int order) {
    eng::Object& o = child(parent, name, at);
    o.layer = uiLayer(o.engine());
    draw(o, base + "_up", order);
    // The size comes from the caller and is not read from the picture, so new art with other
    // dimensions needs new numbers at the calls too.
    eng::Collider::box(o, size).isTrigger = true;
    SimpleButton& b = o.addComponent<SimpleButton>();
    b.spriteUp = sprite(o, base + "_up");
    b.spriteDown = sprite(o, base + "_down");
    return b;
}

// A bitmap number. setValue puts the component's own scale back to 1, so a smaller number sits in
// a scaled holder.
TextComponent& number(eng::Object& parent, const std::string& name, eng::Vec2 at, float scale,
                      TextComponent::ALIGN align, int order) {
    // The scale goes on this holder and the text component on a child of it, so the returned
    // component sits two levels below `parent`.
    eng::Object& holder = child(parent, name, at);
    holder.setLocalScale({scale, scale, 1});
    eng::Object& o = child(holder, name + "Text", {0, 0});
    // This renderer has no picture and starts disabled, so it draws nothing itself, but it does
    // hold the layer and order meant for the number.
    o.addComponent<eng::SpriteRenderer>(nullptr, UI_SORTING_LAYER, order).enabled = false;
    TextComponent& t = o.addComponent<TextComponent>();
    t.glyph = o.world().templates().find("glyph_pref");
    // Pushed in order from 0 to 9, so a digit is also the index of its picture.
    for (int d = 0; d < 10; ++d) t.numberSprites.push_back(sprite(o, "text/digit_" + std::to_string(d)));
    t.align = align;
    t.labelSize = 17;
    return t;
}

// Gives null both when nothing was instantiated and when the component is missing. Only the new
// root object is searched, not its children, so a builder used through this must put its main
// component on the root.
template <class T> T* instantiate(eng::Object& parent, const char* name) {
    eng::Object* o = parent.world().instantiate(name, &parent);
    return o ? o->getComponent<T>() : nullptr;
}

void buildGlyph(eng::Object& root) { root.addComponent<eng::SpriteRenderer>(nullptr, UI_SORTING_LAYER, uiorder::HUD); }

// The button sits on the root itself instead of on a child made by button(), because
// buildOverlayRoot looks for the SimpleButton on the root.
void buildCogButton(eng::Object& root) {
    root.layer = uiLayer(root.engine());
    draw(root, "ui/cog_up", uiorder::HUD + 1);
    eng::Collider::box(root, {26, 26}).isTrigger = true;
    SimpleButton& b = root.addComponent<SimpleButton>();
    b.spriteUp = sprite(root, "ui/cog_up");
    b.spriteDown = sprite(root, "ui/cog_down");
}

// The gem counter's pill hangs from the view's top-left corner (its picture's pivot).
void buildGemCounter(eng::Object& root) {
    draw(root, "ui/gem_counter", uiorder::HUD);
    // Measured from the top-left corner, so the number lies 33 to the right of it and 13.5 below.
    number(root, "GemCount", {33, -13.5f}, 0.62f, TextComponent::LEFT, uiorder::HUD + 1);
}

void buildExtraButtons(eng::Object& root) {
    ExtraButtons& row = root.addComponent<ExtraButtons>();
    // The three centres are 40 apart and each shape is 30 wide, which leaves 10 units between
    // neighbours, so a press cannot fall on two buttons.
    row.achievementsButton = &button(root, "Achievements", "ui/extra_achievements", {-40, 0}, {30, 30}, uiorder::HUD + 1);
    row.shareButton = &button(root, "Share", "ui/extra_share", {0, 0}, {30, 30}, uiorder::HUD + 1);
    row.vornaleButton = &button(root, "MoreGames", "ui/extra_vornale", {40, 0}, {30, 30}, uiorder::HUD + 1);
}

void buildPauseMenu(eng::Object& root) {
    draw(root, "ui/pause_panel", uiorder::PAUSE);
    PauseMenu& m = root.addComponent<PauseMenu>();
    // The rows are 36 apart and 30 high, leaving a gap of 6. The buttons lie one order above the
    // panel, which itself lies above the curtain and its ends.
    m.continueButton = &button(root, "Continue", "ui/pause_continue", {0, 30}, {124, 30}, uiorder::PAUSE + 1);
    m.restartButton = &button(root, "Restart", "ui/pause_restart", {0, -6}, {124, 30}, uiorder::PAUSE + 1);
    m.exitButton = &button(root, "Exit", "ui/pause_exit", {0, -42}, {124, 30}, uiorder::PAUSE + 1);
}

void buildLevelSelect(eng::Object& root) {
    draw(root, "ui/level_select_panel", uiorder::DIALOG);
    LevelSelect& ls = root.addComponent<LevelSelect>();
    // The go button has two resting pictures. It starts with the active one, because button()
    // below loads the same "_up" picture.
    ls.upActiveSprite = sprite(root, "ui/level_select_go_up");
    ls.upGreySprite = sprite(root, "ui/level_select_go_grey");
    ls.leftButton = &button(root, "Left", "ui/arrow_left", {-68, 22}, {28, 30}, uiorder::DIALOG + 1);
    ls.rightButton = &button(root, "Right", "ui/arrow_right", {68, 22}, {28, 30}, uiorder::DIALOG + 1);
    ls.closeButton = &button(root, "Close", "ui/close", {86, 56}, {24, 24}, uiorder::DIALOG + 1);
    ls.goButton = &button(root, "Go", "ui/level_select_go", {0, -44}, {80, 30}, uiorder::DIALOG + 1);
    ls.levelNumber = &number(root, "LevelNumber", {0, 24}, 1.2f, TextComponent::CENTER, uiorder::DIALOG + 2);

    // gem icon, collected / available
    eng::Object& row = child(root, "Gems", {-6, -10});
    // Offsets here are from the row at x -6: the gem lands at x -26 of the panel, the first number
    // at -6, the slash at 16 and the second number at 36.
    eng::Object& gem = child(row, "Gem", {-20, 0});
    draw(gem, "ui/gem_icon", uiorder::DIALOG + 2);
    ls.gem = &gem;
    ls.number1 = &number(row, "Collected", {0, 0}, 0.7f, TextComponent::CENTER, uiorder::DIALOG + 2);
    eng::Object& slash = child(row, "Slash", {22, 0});
    slash.setLocalRotation(-20);
    // The scale is the wanted size over 50: on a picture 50 units square it gives a bar 2.6 wide
    // and 18 high, with factors 0.052 and 0.36. Another picture size would need another divisor.
    slash.setLocalScale({2.6f / 50, 18.0f / 50, 1});
    draw(slash, "ui/darken", uiorder::DIALOG + 2).color = kInk;
    // Aligned left, unlike the first number, so that more digits grow away from the slash and not
    // across it.
    ls.number2 = &number(row, "Available", {42, 0}, 0.7f, TextComponent::LEFT, uiorder::DIALOG + 2);
}

void buildCheckpoint(eng::Object& root) {
    draw(root, "ui/checkpoint_panel", uiorder::DIALOG);
    Checkpoint& c = root.addComponent<Checkpoint>();
    c.payButton = &button(root, "Pay", "ui/checkpoint_pay", {-44, -36}, {80, 32}, uiorder::DIALOG + 1);
    c.watchAdButton = &button(root, "WatchAd", "ui/checkpoint_video", {44, -36}, {80, 32}, uiorder::DIALOG + 1);
    // The grey twin lies exactly where the video button is, but it is a plain picture without a
    // shape or a SimpleButton, so it cannot be pressed.
    eng::Object& grey = child(root, "WatchAdGrey", {44, -36});
    draw(grey, "ui/checkpoint_video_grey", uiorder::DIALOG + 1);
    c.watchAdGreyButton = &grey;
    c.closeButton = &button(root, "Close", "ui/close", {81, 48}, {24, 24}, uiorder::DIALOG + 1);
    // The price on the pay button, right of its gem; it sinks with the button while held.
    c.gemCost = &number(root, "Cost", {-36, -36.5f}, 0.8f, TextComponent::CENTER, uiorder::DIALOG + 2);
    // Under the locked kennel: how many gems are still missing.
    eng::Object& need = child(root, "NeedMore", {0, -13});
    need.addComponent<eng::SpriteRenderer>(nullptr, UI_SORTING_LAYER, uiorder::DIALOG + 2).enabled = false;
    TextComponent& t = need.addComponent<TextComponent>();
    t.glyph = need.world().templates().find("glyph_pref");
    t.align = TextComponent::CENTER;
    t.color = {0.85f, 0.2f, 0.16f, 1};
    // Hidden as built. The pointer kept below is to the component, so its object has to be made
    // active before the text can show.
    need.setActive(false);
    c.needMore = &t;
}

void buildTutorial(eng::Object& root) {
    draw(root, "ui/tutorial_finger", uiorder::HINT + 1);
    Tutorial& t = root.addComponent<Tutorial>();
    // Both trail pieces hang under this object, so moving or turning it carries them together.
    // They are drawn one order below the finger, which therefore stays on top where they overlap.
    eng::Object& line = child(root, "Line", {0, 0});
    eng::Object& mid = child(line, "LineMid", {0, 0});
    draw(mid, "ui/tutorial_trail_mid", uiorder::HINT);
    eng::Object& end = child(line, "LineEnd", {0, -1});
    draw(end, "ui/tutorial_trail_end", uiorder::HINT);
    t.line = &line;
    t.lineMid = &mid;
    t.lineEnd = &end;
}

void buildTutorialKeys(eng::Object& root) {
    draw(root, "ui/key_hint_0", uiorder::HINT);
    TutorialKeys& k = root.addComponent<TutorialKeys>();
    // A frame's number is its index in the list, so pictures 0 to FRAME_COUNT - 1 must exist. The
    // root starts on frame 0.
    for (int f = 0; f < TutorialKeys::FRAME_COUNT; ++f) k.sprites.push_back(sprite(root, "ui/key_hint_" + std::to_string(f)));
}

void buildUiDog(eng::Object& root) {
    UIDog& dog = root.addComponent<UIDog>();
    // The torso lies one order below the face and the butt, so these two cover it where they
    // overlap.
    eng::Object& torso = child(root, "Torso", {0, 0});
    draw(torso, "ui/curtain_torso", uiorder::CURTAIN);
    eng::Object& face = child(root, "Face", {0, 0});
    draw(face, "ui/curtain_face", uiorder::CURTAIN + 1);
    eng::Object& butt = child(root, "Butt", {0, 0});
    draw(butt, "ui/curtain_butt", uiorder::CURTAIN + 1);
    dog.torso = &torso;
    dog.face = &face;
    dog.butt = &butt;
}

// The controller goes on the cover object itself; buildTransition and buildGameOverlay both look
// for it there and not further down.
void buildTransitionCover(eng::Object& root) {
    draw(root, "ui/transition_cover", uiorder::COVER).color = {0, 1, 1, 1};
    root.addComponent<TransitionController>();
}

void buildOverlayRoot(eng::Object& root) {
    UIController& ui = root.addComponent<UIController>();
    // The pointer is only written when the button was made; otherwise the controller keeps what it
    // had.
    if (SimpleButton* cog = instantiate<SimpleButton>(root, "cogButton_pref")) ui.cogButton = cog;
    ui.gemCounter = root.world().instantiate("gemCounter_pref", &root);
    // The text lies below a scaling holder, not on the counter's root, so the children have to be
    // searched.
    if (ui.gemCounter) ui.gemCount = ui.gemCounter->getComponentInChildren<TextComponent>();
    ui.extraButtons = root.world().instantiate("extraButtons_pref", &root);
    ui.tutorial = instantiate<Tutorial>(root, "tutorial_pref");
    if (ui.tutorial) ui.tutorial->object().setLocalPosition(-10, -64);
    ui.tutorialKeys = instantiate<TutorialKeys>(root, "tutorialKeys_pref");
    // Counted from the view's centre: with a width of 320 the hint sits at 160 - 44 = 116, which
    // keeps it 44 from the right edge on any screen.
    if (ui.tutorialKeys) ui.tutorialKeys->object().setLocalPosition(GlobalSettings::screenWidthInPixels / 2 - 44, -78);
    ui.checkpoint = instantiate<Checkpoint>(root, "checkpoint_pref");
    ui.levelSelect = instantiate<LevelSelect>(root, "levelSelect_pref");
    // Also makes the curtain if the controller has none yet. The returned controller is not kept
    // here; buildGameOverlay finds it again among the root's children.
    buildTransition(root.engine(), ui, false);
    ui.pauseMenu = instantiate<PauseMenu>(root, "pauseMenu_pref");
}

} // namespace

// These names are matched as plain strings by the instantiate and find calls, so a renamed
// template must be changed there as well. The order of the lines does not matter, because
// gameOverlay_pref asks for the others only when it is instantiated.
void registerUiTemplates(eng::Engine& engine) {
    eng::Templates& t = engine.world().templates();
    t.add("glyph_pref", buildGlyph);
    t.add("cogButton_pref", buildCogButton);
    t.add("gemCounter_pref", buildGemCounter);
    t.add("extraButtons_pref", buildExtraButtons);
    t.add("pauseMenu_pref", buildPauseMenu);
    t.add("levelSelect_pref", buildLevelSelect);
    t.add("checkpoint_pref", buildCheckpoint);
    t.add("tutorial_pref", buildTutorial);
    t.add("tutorialKeys_pref", buildTutorialKeys);
    t.add("uiDog_pref", buildUiDog);
    t.add("transition_pref", buildTransitionCover);
    t.add("gameOverlay_pref", buildOverlayRoot);
}

UIController& buildUiRoot(eng::Engine& engine, eng::Object& camera) {
    eng::Object* root = engine.world().createObject("UI", &camera);
    // Zero under the camera puts the root at the view's centre, so a child's y of 28 means 28
    // above the middle of the screen.
    root->setLocalPosition({0, 0, 0});
    return root->addComponent<UIController>();
}

TransitionController& buildTransition(eng::Engine& engine, UIController& ui, bool withLoadingAnim) {
    eng::Object& root = ui.object();
    // A curtain the controller already has is kept, so the same dog is not built twice.
    if (!ui.uiDog) ui.uiDog = instantiate<UIDog>(root, "uiDog_pref");
    if (!engine.world().templates().find("transition_pref")) registerUiTemplates(engine);
    eng::Object* cover = engine.world().instantiate("transition_pref", &root);
    // Used without a null check, so it relies on the template being there and on its root carrying
    // the controller.
    TransitionController& tc = *cover->getComponent<TransitionController>();
    tc.uiDog = ui.uiDog;
    eng::Object& logo = child(root, "Logo", {0, 28});
    draw(logo, "ui/logo", uiorder::LOGO);
    tc.logo = &logo;
    if (withLoadingAnim) {
        // Placed from the centre towards the bottom right corner. For a view of 284 x 212 this is
        // x 142 - 30 = 112 and y -106 + 26 = -80.
        eng::Object& anim =
            child(root, "Loading", {GlobalSettings::screenWidthInPixels / 2 - 30, -GlobalSettings::screenHeightInPixels / 2 + 26});
        draw(anim, "ui/loading_0", uiorder::LOGO + 1);
        // Hidden until a load needs it. Without `withLoadingAnim` the controller's loading fields
        // are left untouched.
        anim.setActive(false);
        tc.loadingAnim = &anim;
        tc.loadingSprites = {sprite(anim, "ui/loading_0"), sprite(anim, "ui/loading_1")};
    }
    return tc;
}

// While a scene is being built its camera has not woken yet, so the engine may not know it as the
// main camera: the first root object that carries one is taken then.
static eng::Object* sceneCamera(eng::Engine& engine) {
    if (eng::Camera* cam = engine.mainCamera()) return &cam->object();
    // Only root objects are looked at, so a camera nested under another object is not found this
    // way. Objects already destroyed but still listed are passed over.
    for (eng::Object* o : engine.world().roots())
        if (!o->isDestroyed() && o->getComponent<eng::Camera>()) return o;
    return nullptr;
}

UIController& buildGameOverlay(eng::Engine& engine, GameController& gc) {
    eng::Object* camera = sceneCamera(engine);
    if (!engine.world().templates().find("gameOverlay_pref")) registerUiTemplates(engine);
    // Without a camera the parent is null. The builder has run by the time this returns, so the
    // pieces below can be looked up at once.
    eng::Object* root = engine.world().instantiate("gameOverlay_pref", camera);
    root->setLocalPosition({0, 0, 0});
    UIController& ui = *root->getComponent<UIController>();
    gc.ui = &ui;
    // buildTransition puts the cover directly under the root, so one level of children is enough.
    for (eng::Object* c : root->children())
        if (auto* tc = c->getComponent<TransitionController>()) gc.transition = tc;
    return ui;
}

} // namespace tw
