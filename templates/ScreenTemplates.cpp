// Builders shared by the intro, title and ending scenes.
#include "templates/ScreenTemplates.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/UrlPolicy.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalSettings.h"
#include "game/services/CrossPromotion.h"
#include "game/ui/ExtraButtons.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TransitionController.h"
#include "game/ui/UIController.h"
#include "platform/ConfigFile.h"
#include "templates/UiTemplates.h"

namespace tw {

std::vector<std::string> screenSettingKeys() {
    return {CrossPromotion::CONFIG_URL_KEY, CrossPromotion::STUDIO_URL_KEY, CrossPromotion::ANDROID_STORE_URL_KEY,
            CrossPromotion::IPHONE_STORE_URL_KEY, GAME_WEB_LINK_KEY};
}

// Without a settings file an empty configuration is made under the same name, so the overrides
// still have something to go into. They are applied after the file, so a command line pair wins
// over the file's value for the same key.
ConfigFile loadScreenSettings(eng::Engine& engine, const std::vector<std::pair<std::string, std::string>>& overrides) {
    const auto file = engine.resources().findFile(SCREEN_SETTINGS_FILE);
    ConfigFile cfg = file ? ConfigFile::load(*file) : ConfigFile::parse({}, SCREEN_SETTINGS_FILE);
    cfg.apply(overrides);

    std::string link;
    // An empty value counts as absent here, so blanking the key falls back to the studio's site
    // instead of leaving the share texts without a link.
    if (const std::string* v = cfg.find(GAME_WEB_LINK_KEY); v && !v->empty()) {
        link = *v;
    } else if (const std::string* studio = cfg.find(CrossPromotion::STUDIO_URL_KEY); studio && !studio->empty()) {
        link = *studio;
        while (!link.empty() && link.back() == '/') link.pop_back();
        link += "/mobile/?app=tumblewagmobile";
    }
    // One check covers both the given link and the derived one. An empty link is passed over
    // without a warning, since leaving both keys unset is allowed.
    if (!link.empty() && !eng::isWebAddress(link)) {
        eng::Log::warn(cfg.originOf(GAME_WEB_LINK_KEY) + ": " + GAME_WEB_LINK_KEY + " is not an http or https address; left out of the share texts");
        link.clear();
    }
    // Assigned on each call, also when the link is empty, so a link from an earlier load does not
    // linger in this static.
    ExtraButtons::gameWebLink = link;
    return cfg;
}

void addSceneSingletons(eng::Engine& engine, const ConfigFile& settings) {
    eng::World& w = engine.world();
    w.createObject("GlobalSettings")->addComponent<GlobalSettings>();
    createSoundManager(engine);
    w.createObject("CrossPromotion")->addComponent<CrossPromotion>().configure(settings);
}

eng::Object* addScreenCamera(eng::Engine& engine, const std::string& backdrop, float size) {
    eng::World& w = engine.world();
    // Runs before the static zoom size and screen ratio are read below.
    GlobalSettings::computeCameraSettings();
    if (size <= 0) size = GlobalSettings::cameraZoomNormalSize;
    eng::Object* cam = w.createObject("Main Camera");
    cam->setLocalPosition({0, 0, -100});
    eng::Camera& c = cam->addComponent<eng::Camera>();
    c.size = size;
    c.background = {0, 0, 0, 1};
    if (backdrop.empty()) return cam;
    eng::Object* back = addPicture(engine, nullptr, "backdrop", backdrop, {0, 0, 10}, screenLayer::BACKDROP);
    // A missing picture, or one without a size, keeps scale 1; the size test also keeps zeros out
    // of the divisions below.
    if (const eng::Sprite* s = back->getComponent<eng::SpriteRenderer>()->sprite; s && s->worldW > 0 && s->worldH > 0) {
        // The larger of the two ratios fills the view in both directions. With size 100, screen
        // ratio 1.5 and a picture of 200 x 150, the width needs 300 / 200 = 1.5 and the height 200
        // / 150 = 1.33, so both axes grow by 1.5. The floor of 1 means a large picture is never
        // shrunk.
        const float cover = std::max({2 * size * GlobalSettings::screenRatio / s->worldW, 2 * size / s->worldH, 1.0f});
        back->setLocalScale({cover, cover, 1});
    }
    return cam;
}

void registerScreenTemplates(eng::Engine& engine) {
    // One name stands for the whole set, because registerUiTemplates adds them all together.
    if (!engine.world().templates().find("transition_pref")) registerUiTemplates(engine);
}

UIController& addScreenUi(eng::Engine& engine, eng::Object& camera, TransitionController*& transition,
                          bool withLoadingAnim) {
    // Has to come before buildTransition, which instantiates the curtain and the cover from these
    // templates.
    registerScreenTemplates(engine);
    UIController& ui = buildUiRoot(engine, camera);
    transition = &buildTransition(engine, ui, withLoadingAnim);
    return ui;
}

SimpleButton& addButton(eng::Engine& engine, eng::Object* parent, const std::string& name, const std::string& sprite,
                        eng::Vec3 position, int sortingLayer, eng::Vec2 box) {
    eng::Resources& res = engine.resources();
    eng::Object* o = engine.world().createObject(name, parent);
    o->setLocalPosition(position);
    o->layer = engine.physics().layer(UI_PHYSICS_LAYER);
    // An empty name gives a button without a picture: only the shape and the component are made,
    // for an area that is pressed but not seen.
    const eng::Sprite* up = sprite.empty() ? nullptr : res.sprite(sprite + "_up");
    const eng::Sprite* down = sprite.empty() ? nullptr : res.sprite(sprite + "_down");
    if (up) o->addComponent<eng::SpriteRenderer>(up, sortingLayer, 0);
    // If either side is zero or negative the whole box is replaced, so a box of {50, 0} does not
    // keep its 50. Without a picture to measure, the shape is 20 x 20.
    if (box.x <= 0 || box.y <= 0) box = up ? eng::Vec2{up->worldW, up->worldH} : eng::Vec2{20, 20};
    // The picture's pivot is its centre, so the shape sits on the object.
    eng::Collider::box(*o, box);
    SimpleButton& b = o->addComponent<SimpleButton>();
    b.spriteUp = up;
    b.spriteDown = down;
    return b;
}

eng::Object* addPicture(eng::Engine& engine, eng::Object* parent, const std::string& name, const std::string& sprite,
                        eng::Vec3 position, int sortingLayer) {
    eng::Object* o = engine.world().createObject(name, parent);
    o->setLocalPosition(position);
    // The renderer is added even when there is no picture, since addScreenCamera uses it without a
    // null check.
    o->addComponent<eng::SpriteRenderer>(sprite.empty() ? nullptr : engine.resources().sprite(sprite), sortingLayer, 0);
    return o;
}

} // namespace tw
