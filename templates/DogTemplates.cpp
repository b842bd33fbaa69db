// The dog's templates and the game controller's dog fields.
//
// Draw order, all on sorting layer 0 above the level (whose pieces use order 0): the body outline,
// then its coat, the legs, and the head on top. The head object's origin is the head point, 3 units
// behind the head end of the last segment; the legs sit at the tail end of segment 0.
//
// The ground probes, for a head pointing up, relative to the point the dog places them at (4 units
// behind the head end): all three 1 unit beyond the head end, the side ones 4 to each side. Each
// senses a circle of radius 2, so the head feels 3 units ahead and 6 to each side of its axis, the
// half width of the body: a dog standing 7 units off a wall runs along it without grabbing it, and a
// head that meets a flat surface touches it with all three probes at once, so the grab's corner
// correction and the stumble see which side has ground.
#include "templates/DogTemplates.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/core/GameController.h"
#include "game/dog/DogController.h"
#include "templates/LevelTemplates.h"

#include <string>
#include <vector>

namespace tw {

namespace {

constexpr int ORDER_OUTLINE = 10;
constexpr int ORDER_COAT = 11;
constexpr int ORDER_HIGHLIGHT = 12;
constexpr int ORDER_LEGS = 13;
constexpr int ORDER_HEAD = 14;
constexpr int ORDER_IMPACT = 15;

// prefix00, prefix01, ... count frames.
std::vector<const eng::Sprite*> frames(eng::Resources& res, const std::string& prefix, int count) {
    return res.sequence(prefix, 0, count, 2);
}

void sprite(eng::Object& root, const char* name, int order) {
    root.addComponent<eng::SpriteRenderer>(root.engine().resources().sprite(name), 0, order);
}

void buildDog(eng::Object& root) {
    eng::Engine& e = root.engine();
    eng::Resources& res = e.resources();
    root.tag = "dog";
    sprite(root, "dog/start_straight_00", ORDER_HEAD);

    eng::Object* colliders = e.world().createObject("colliders", &root);
    eng::Object* front = e.world().createObject("colliderFront", colliders);
    eng::Object* left = e.world().createObject("colliderLeft", colliders);
    eng::Object* right = e.world().createObject("colliderRight", colliders);
    // The side probes reach 5 to either side (3 out, radius 2). A turn starts its head 2.5 behind an
    // end that stopped at least 3 short of a surface ahead, so a head turned just before it reached
    // a ceiling runs at least 5.5 under it: its sides must not find the ceiling it runs along and
    // grab it as if it were a wall.
    front->setLocalPosition(0, 5);
    left->setLocalPosition(-3, 5);
    right->setLocalPosition(3, 5);

    DogController& d = root.addComponent<DogController>();
    d.colliders = colliders;
    d.colliderFront = front;
    d.colliderLeft = left;
    d.colliderRight = right;
    d.groundCollisionMask = e.physics().mask({GROUND_LAYER, DOGHOUSE_LAYER});
    d.passBehindMask = e.physics().mask({DOGHOUSE_LAYER});

    d.startStraightSprites = frames(res, "dog/start_straight_", 9);
    d.startSideSprites = frames(res, "dog/start_side_", 9);
    d.turnUpSideSprites = frames(res, "dog/turn_up_side_", 9);
    d.turnSideDownSprites = frames(res, "dog/turn_side_down_", 9);
    d.dogUpLatchSprite = res.sprite("dog/latch_up");
    d.dogSideLatchSprite = res.sprite("dog/latch_side");
    d.dogDownLatchSprite = res.sprite("dog/latch_down");
    d.dogLandSprites = frames(res, "dog/land_", 17);
    d.noUpSprites = frames(res, "dog/no_up_", 16);
    d.noSideSprites = frames(res, "dog/no_side_", 16);
    d.noDownSprites = frames(res, "dog/no_down_", 16);
    d.headSideLook = frames(res, "dog/side_look_", 34);
    d.headPant = frames(res, "dog/pant_", 16);
    d.headBlink = frames(res, "dog/blink_", 6);
    d.headEarFlick = frames(res, "dog/ear_flick_", 6);
    d.headSleepy = frames(res, "dog/sleepy_", 33);
    d.headBark = frames(res, "dog/bark_", 18);
    d.tailRetractSprite = res.sprite("dog/legs_retract");
    d.tailWaggleSprites = frames(res, "dog/legs_", 12);
    d.deathSprites = frames(res, "dog/death_", 40);
    d.impactSprites = frames(res, "impact/impact_", 10);
    d.idleSprites = {res.sprite("dog/start_straight_00")};
}

} // namespace

void registerDogTemplates(eng::Engine& engine) {
    eng::Templates& t = engine.world().templates();
    t.add("dog_pref", buildDog);
    t.add("dogLegs", [](eng::Object& root) { sprite(root, "dog/legs_00", ORDER_LEGS); });
    t.add("dogHead", [](eng::Object& root) { sprite(root, "dog/start_straight_00", ORDER_HEAD); });
    t.add("dogBodyOultineMid",
          [](eng::Object& root) { sprite(root, "dog/body_outline_mid", ORDER_OUTLINE); });
    t.add("dogBodyOultineEnd",
          [](eng::Object& root) { sprite(root, "dog/body_outline_end", ORDER_OUTLINE); });
    t.add("dogBodyTopMid", [](eng::Object& root) { sprite(root, "dog/body_top_mid", ORDER_COAT); });
    t.add("dogBodyTopEnd", [](eng::Object& root) { sprite(root, "dog/body_top_end", ORDER_COAT); });
    t.add("dogBodyOutline", [](eng::Object& root) { sprite(root, "dog/body_outline_mid", ORDER_OUTLINE); });
    t.add("dogBodyHighlight",
          [](eng::Object& root) { sprite(root, "dog/body_highlight_mid", ORDER_HIGHLIGHT); });
    t.add("dogBodyHighlightMid",
          [](eng::Object& root) { sprite(root, "dog/body_highlight_mid", ORDER_HIGHLIGHT); });
    t.add("dogBodyHighlightMid2",
          [](eng::Object& root) { sprite(root, "dog/body_highlight_mid_retract", ORDER_HIGHLIGHT); });
    t.add("dogBodyHighlightEnd",
          [](eng::Object& root) { sprite(root, "dog/body_highlight_end", ORDER_HIGHLIGHT); });
    t.add("impact", [](eng::Object& root) { sprite(root, "impact/impact_00", ORDER_IMPACT); });
}

void authorDogFields(GameController& gc, eng::Engine& engine) {
    eng::Templates& t = engine.world().templates();
    eng::Resources& res = engine.resources();
    gc.dog_pref = t.find("dog_pref");
    gc.dogBodyOutline = t.find("dogBodyOutline");
    gc.dogBodyHighlight = t.find("dogBodyHighlight");
    gc.dogHead = t.find("dogHead");
    gc.dogLegs = t.find("dogLegs");
    gc.dogBodyOultineMid = t.find("dogBodyOultineMid");
    gc.dogBodyOultineEnd = t.find("dogBodyOultineEnd");
    gc.dogBodyTopMid = t.find("dogBodyTopMid");
    gc.dogBodyTopEnd = t.find("dogBodyTopEnd");
    gc.dogBodyHighlightMid = t.find("dogBodyHighlightMid");
    gc.dogBodyHighlightMid2 = t.find("dogBodyHighlightMid2");
    gc.dogBodyHighlightEnd = t.find("dogBodyHighlightEnd");
    gc.dogBodyOutlinedMidSprite1 = res.sprite("dog/body_outline_mid");
    gc.dogBodyOutlinedMidSprite2 = res.sprite("dog/body_outline_mid_retract");
    gc.dogBodyTopMidSprite1 = res.sprite("dog/body_top_mid");
    gc.dogBodyTopMidSprite2 = res.sprite("dog/body_top_mid_retract");
    gc.dogBodyHighlightMidSprite1 = res.sprite("dog/body_highlight_mid");
    gc.dogBodyHighlightMidSprite2 = res.sprite("dog/body_highlight_mid_retract");
    gc.dogBodyHighlightMidSprite3 = res.sprite("dog/body_highlight_mid");
    gc.dogBodyHighlightMidSprite4 = res.sprite("dog/body_highlight_mid_retract");
    if (const eng::Template* impact = t.find("impact")) {
        gc.impact = engine.world().instantiate(*impact);
        gc.impact->setLocalZ(5);
        gc.impact->setActive(false);
    }
}

} // namespace tw
