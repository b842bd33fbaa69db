/*
 * Builds the play scene: global settings and sound first, then a camera with three background
 * strips attached, then a GameController filled with template and sprite references. Templates are
 * looked up by name when the scene is built, so they have to be registered before that. The dog's
 * fields and the overlay come last because both work on the controller created here.
 */
#include "scenes/GameScene.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/audio/SoundManager.h"
#include "game/core/Background.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "templates/DogTemplates.h"
#include "templates/LevelTemplates.h"
#include "templates/UiTemplates.h"

namespace tw {

namespace {

// prefix1, prefix2, ... for as long as the atlases have them: auto-tile numbers are not padded.
std::vector<const eng::Sprite*> numbered(eng::Resources& res, const std::string& prefix) {
    // Counting starts at 1 and ends at the first gap: with 1, 2 and 4 present the result holds two
    // sprites. Without a number 1 the list is empty.
    std::vector<const eng::Sprite*> out;
    for (int n = 1; res.hasSprite(prefix + std::to_string(n)); ++n) out.push_back(res.sprite(prefix + std::to_string(n)));
    return out;
}

std::vector<const eng::Sprite*> frames(eng::Resources& res, const std::string& prefix, int count) {
    std::vector<const eng::Sprite*> out;
    for (int f = 0; f < count; ++f) {
        std::string name = prefix + (f < 10 ? "0" : "") + std::to_string(f);
        // A missing frame is skipped, not stored as a null, so later frames move down: without 03,
        // index 3 holds frame 04.
        if (res.hasSprite(name)) out.push_back(res.sprite(name));
    }
    return out;
}

const eng::Template* find(eng::Engine& e, const char* name) { return e.world().templates().find(name); }

void buildGameScene(eng::Engine& e) {
    eng::World& w = e.world();
    eng::Resources& res = e.resources();

    w.createObject("GlobalSettings")->addComponent<GlobalSettings>();
    createSoundManager(e);

    eng::Object* camObj = w.createObject("Main Camera");
    camObj->setLocalPosition({215, -170, -100});
    eng::Camera& cam = camObj->addComponent<eng::Camera>();
    cam.size = GlobalSettings::cameraZoomNormalSize;

    // The sky strip rides with the camera and scrolls against it; drawn behind everything.
    eng::Object* bgObj = w.createObject("Background", camObj);
    // Local to the camera: depth 200 from a camera at -100 puts the strips at 100.
    bgObj->setLocalPosition({0, 0, 200});
    Background& bg = bgObj->addComponent<Background>();
    const eng::Sprite* strip = res.sprite("background/strip");
    eng::Object* imgs[3];
    // The strips start 320 units apart, so with the camera at x 215 they stand at -265, 55 and
    // 375.
    const float xs[3] = {-480, -160, 160};
    for (int i = 0; i < 3; ++i) {
        imgs[i] = w.createObject("img" + std::to_string(i + 1), bgObj);
        imgs[i]->setLocalPosition({xs[i], 150, 0});
        imgs[i]->addComponent<eng::SpriteRenderer>(strip, -10, 0);
        imgs[i]->setActive(false); // shown by the background once it runs
    }
    bg.img1 = imgs[0];
    bg.img2 = imgs[1];
    bg.img3 = imgs[2];

    eng::Object* gcObj = w.createObject("GameController");
    GameController& gc = gcObj->addComponent<GameController>();
    // Names without a template are left out, so an index here need not match the one in
    // levelTemplateNames().
    for (const std::string& name : levelTemplateNames())
        if (const eng::Template* t = find(e, name.c_str())) gc.templates.push_back(t);
    gc.groundSprites = numbered(res, "ground/ground");
    gc.backgroundSprites = numbered(res, "back/back");
    gc.girderSprites = numbered(res, "girder/girder");
    // Asks for mine_00 to mine_14.
    gc.mineSprites = frames(res, "mine/mine_", 15);
    gc.metalTileSprites = frames(res, "metal/metal_", 16);
    gc.tile1_pref = find(e, "tile1_pref");
    gc.tile2_pref = find(e, "tile2_pref");
    gc.tile_metal_pref = find(e, "tile_metal_pref");
    gc.backTile_pref = find(e, "backTile_pref");
    gc.mine_pref = find(e, "mine_pref");
    gc.spinner_pref = find(e, "spinner_pref");
    // The dog's fields and the overlay come from their own authoring.
    authorDogFields(gc, e);
    buildGameOverlay(e, gc);
}

} // namespace

void registerGameScene(eng::Engine& engine) { engine.registerScene("Game", buildGameScene); }

} // namespace tw
