// The pickups, dog houses, doors and fixed hazards.
//
//   template        adds                                   parts (local to the cell's top-left corner)
//   gem_small       Gem                                    keyCollect: the burst, hidden
//   key             Key                                    keyCollect: the burst, hidden
//   doghouse_pad    DogHousePad's number and basket frames number on the pad's face
//   dog_basket      -                                      the basket's picture 10 lower, on the floor
//   doghouse_big    BigDogHouse                            the house drawn over the dog, its middle 60
//                                                          right of the cell's left edge, so the dog is
//                                                          hidden inside it when the ending fades in
//                                                          (120 right of that edge); the rainbow behind
//                                                          the roof; a shape on the roof only, so nothing
//                                                          stops the dog walking in
//   door_end        Door                                   two lock halves and the lock's flash, hidden
//   door_body/_tip  kinematic body                         the sliding pieces move their shapes at once
//   button          DoorButton
//   crusher_top     Crusher, kinematic body
//   crusher_bottom  Crusher                                four dust puffs along the anvil's top
//   knife           Knife                                  blade (at the slot, the middle of the bottom
//                                                          edge): shaft, tip piece, the tip's probe
//   flame_box       FlameBox                               ignition flash at the nozzle, hidden
//   flame_body/_tip Flame                                  the cell's deadly shape, switched by phase
//
// Effects (bursts, flashes, dust) draw above the dog; the big house's front too.
#include "templates/PickupTrapTemplates.h"

#include "engine/physics/Rigidbody.h"
#include "game/objects/BigDogHouse.h"
#include "game/objects/Crusher.h"
#include "game/objects/DogHousePad.h"
#include "game/objects/Door.h"
#include "game/objects/DoorButton.h"
#include "game/objects/Flame.h"
#include "game/objects/FlameBox.h"
#include "game/objects/Gem.h"
#include "game/objects/Key.h"
#include "game/objects/Knife.h"
#include "game/ui/TextComponent.h"
#include "templates/LevelTemplates.h"
#include "templates/ObjectTemplateKit.h"
#include "templates/UiTemplates.h"

namespace tw {

namespace {

constexpr int ORDER_ABOVE_TILES = 1; // numbers and dust over their tiles, under the dog
constexpr int ORDER_EFFECT = 16;     // above the dog's head (14)
constexpr int ORDER_BIG_HOUSE = 20;

const eng::Sprite* firstOf(const std::vector<const eng::Sprite*>& frames) {
    return frames.empty() ? nullptr : frames.front();
}

// A child that shows one picture.
eng::Object* pictureChild(eng::Object& parent, const std::string& name, eng::Vec3 at,
                          const eng::Sprite* sprite, int order) {
    eng::Object* o = kit::child(parent, name, at);
    o->addComponent<eng::SpriteRenderer>(sprite, 0, order);
    return o;
}

eng::Object* hiddenPictureChild(eng::Object& parent, const std::string& name, eng::Vec3 at,
                                const eng::Sprite* sprite, int order) {
    eng::Object* o = pictureChild(parent, name, at, sprite, order);
    o->setActive(false);
    return o;
}

void kinematic(eng::Object& root) {
    if (!root.getComponent<eng::Rigidbody>()) root.addComponent<eng::Rigidbody>(eng::BodyType::Kinematic);
}

void completeGem(eng::Object& root) {
    if (root.getComponent<Gem>()) return;
    auto& g = root.addComponent<Gem>();
    g.gemSprites = kit::frames(root, "gem/small_", 12);
    g.bigGemSprites = kit::frames(root, "gem/big_", 12);
    g.collectSprites = kit::frames(root, "gem/small_collect_", 12);
    g.bigCollectSprites = kit::frames(root, "gem/big_collect_", 12);
    kit::picture(root, firstOf(g.gemSprites));
    g.keyCollect =
        hiddenPictureChild(root, "keyCollect", {0, 0, -1}, firstOf(g.collectSprites), ORDER_EFFECT);
}

void completeKey(eng::Object& root) {
    if (root.getComponent<Key>()) return;
    auto& k = root.addComponent<Key>();
    k.sprites = kit::frames(root, "key/key_", 9);
    k.collectSprites = kit::frames(root, "key/collect_", 12);
    kit::picture(root, k.sprites.empty() ? nullptr : k.sprites.back());
    k.keyCollect =
        hiddenPictureChild(root, "keyCollect", {0, 0, -1}, firstOf(k.collectSprites), ORDER_EFFECT);
}

void completePad(eng::Object& root) {
    auto* pad = root.getComponent<DogHousePad>();
    if (!pad) pad = &root.addComponent<DogHousePad>();
    if (pad->number) return;
    if (pad->doghouseSrites.empty()) pad->doghouseSrites = kit::frames(root, "doghouse/house_", 38);
    pad->dogBasketSprites = kit::frames(root, "dog_basket/basket_", 32);
    // The number sits on the plinth's face; setValue puts the text's own scale back to 1, so the
    // holder carries the size.
    eng::Object* holder = kit::child(root, "number", {10, -11, -1});
    holder->setLocalScale({0.42f, 0.42f, 1});
    eng::Object* text = kit::child(*holder, "numberText", {0, 0, 0});
    text->addComponent<eng::SpriteRenderer>(nullptr, 0, ORDER_ABOVE_TILES).enabled = false;
    auto& t = text->addComponent<TextComponent>();
    t.glyph = root.world().templates().find("glyph_pref");
    eng::Resources& res = root.engine().resources();
    for (int d = 0; d < 10; ++d)
        t.numberSprites.push_back(res.sprite("text/digit_" + std::to_string(d)));
    t.align = TextComponent::CENTER;
    t.labelSize = 17;
    pad->number = &t;

    // The way in over a locked house, above its roof (the house's cell is the one above the pad):
    // an arrow bouncing down onto the ridge, the words over it.
    eng::Object* hint = kit::child(root, "wayIn", {10, DogHousePad::WAY_IN_Y, -2});
    eng::Object* arrow = pictureChild(*hint, "arrow", {0, 0, 0}, res.sprite("ui/arrow_right_up"), ORDER_EFFECT);
    arrow->setLocalRotation(-90);
    arrow->setLocalScale({0.6f, 0.6f, 1});
    eng::Object* words = kit::child(*hint, "words", {0, 17, 0});
    words->setLocalScale({0.8f, 0.8f, 1});
    words->addComponent<eng::SpriteRenderer>(nullptr, 0, ORDER_EFFECT).enabled = false;
    auto& w = words->addComponent<TextComponent>();
    w.glyph = t.glyph;
    w.align = TextComponent::CENTER;
    hint->setActive(false);
    pad->wayIn = hint;
    pad->wayInText = &w;
}

// The basket's picture hangs from the middle of its base; the pad's move leaves that point 10 units
// above the floor (a cell's move cannot land it on the floor line), so the picture sits 10 lower.
void completeBasket(eng::Object& root) {
    if (root.findChild("basket")) return;
    auto* own = root.getComponent<eng::SpriteRenderer>();
    const eng::Sprite* first = own ? own->sprite : root.engine().resources().sprite("dog_basket/basket_00");
    const int order = own ? own->sortingOrder : ORDER_ABOVE_TILES;
    if (own) own->enabled = false;
    pictureChild(root, "basket", {0, -10, 0}, first, order);
}

void completeBigHouse(eng::Object& root) {
    if (root.getComponent<BigDogHouse>()) return;
    auto& h = root.addComponent<BigDogHouse>();
    eng::Resources& res = root.engine().resources();
    auto* own = root.getComponent<eng::SpriteRenderer>();
    const eng::Sprite* house = own && own->sprite ? own->sprite : res.sprite("big_dog_house/house");
    if (own) own->enabled = false;
    constexpr float middle = 60;
    pictureChild(root, "house", {middle, 0, 0}, house, ORDER_BIG_HOUSE);
    h.rainbow = pictureChild(root, "rainbow", {middle, 40, 1}, res.sprite("big_dog_house/rainbow_00"),
                             ORDER_BIG_HOUSE);
    kit::onLayer(root, GROUND_LAYER, "ground");
    kit::boxShape(root, {130, 40}, {middle, 96});
}

void completeDoorEnd(eng::Object& root) {
    if (root.getComponent<Door>()) return;
    auto& d = root.addComponent<Door>();
    eng::Resources& res = root.engine().resources();
    d.sprites = {res.sprite("door/end_00"), res.sprite("door/end_01")};
    d.lockSprites = res.sequence("door/lock_", 0, 10, 1);
    d.clangSprites = kit::frames(root, "door/clang_", Door::CLANG_FRAMES);
    kit::picture(root, d.sprites[0]);
    // Each burst piece is placed by its origin; its picture hangs 20 above it so that, placed where
    // the door puts it, the halves cover the lock's two sides and the flash its middle.
    const char* halves[2] = {"door/lock_half_0", "door/lock_half_1"};
    const float sideways[2] = {5, -5};
    for (int i = 0; i < 2; ++i) {
        eng::Object* half = kit::child(root, "lockHalf" + std::to_string(i), {0, 0, -2});
        pictureChild(*half, "picture", {sideways[i], 20, 0}, res.sprite(halves[i]), ORDER_EFFECT);
        half->setActive(false);
        d.lockParticles[static_cast<std::size_t>(i)] = half;
    }
    d.clang = kit::child(root, "clang", {0, 0, -3});
    pictureChild(*d.clang, "picture", {0, 20, 0}, firstOf(d.clangSprites), ORDER_EFFECT);
    d.clang->setActive(false);
}

void completeButton(eng::Object& root) {
    if (root.getComponent<DoorButton>()) return;
    auto& b = root.addComponent<DoorButton>();
    eng::Resources& res = root.engine().resources();
    b.sprites = {res.sprite("button/button_00"), res.sprite("button/button_01")};
    kit::picture(root, b.sprites[0]);
}

void completeCrusherTop(eng::Object& root) {
    if (root.getComponent<Crusher>()) return;
    kinematic(root);
    root.addComponent<Crusher>();
}

void completeCrusherBottom(eng::Object& root) {
    if (root.getComponent<Crusher>()) return;
    auto& c = root.addComponent<Crusher>();
    c.placement = Crusher::PLACEMENT::BOTTOM;
    c.puffSprites = kit::frames(root, "crusher/puff_", 14);
    // Along the anvil's top, where the crusher lands: two at each end, the outer ones drift out,
    // the inner ones up and out.
    const eng::Vec3 at[4] = {{3, 1, -1}, {57, 1, -1}, {9, 3, -1}, {51, 3, -1}};
    for (std::size_t i = 0; i < c.puffs.size(); ++i)
        c.puffs[i] = hiddenPictureChild(root, "puff" + std::to_string(i), at[i], firstOf(c.puffSprites),
                                        ORDER_ABOVE_TILES);
}

void completeKnife(eng::Object& root) {
    if (root.getComponent<Knife>()) return;
    auto& k = root.addComponent<Knife>();
    eng::Resources& res = root.engine().resources();
    eng::Physics& physics = root.engine().physics();
    k.wallMask = ~physics.mask({UI_PHYSICS_LAYER});
    // Behind the mount (farther), so the resting blade hides in its slot.
    eng::Object* blade = kit::child(root, "blade", {10, -20, 1});
    k.bladeStretch = pictureChild(*blade, "bladeStretch", {0, 0, 0}, res.sprite("knife/blade_shaft"), 0);
    k.bladeStretch->setLocalScale({1, 0, 1});
    k.bladeEnd = kit::child(*blade, "bladeEnd", {0, 0, 0});
    // The tip's picture ends where the blade ends, over the shaft's last 10 units.
    pictureChild(*k.bladeEnd, "tip", {0, 10, 0}, res.sprite("knife/blade_tip"), 0);
    k.collider = kit::child(*k.bladeEnd, "collider", {0, 0, 0});
}

void completeFlameBox(eng::Object& root) {
    if (root.getComponent<FlameBox>()) return;
    auto& b = root.addComponent<FlameBox>();
    b.sprites = kit::frames(root, "flame/box_", 5);
    kit::picture(root, firstOf(b.sprites));
    b.ignition = hiddenPictureChild(root, "ignition", {10, 0, -1},
                                    root.engine().resources().sprite("flame/ignition"), ORDER_EFFECT);
}

std::function<void(eng::Object&)> completeFlame(const char* prefix) {
    return [prefix](eng::Object& root) {
        if (root.getComponent<Flame>()) return;
        auto& f = root.addComponent<Flame>();
        f.sprites = kit::frames(root, prefix, 5);
        kit::picture(root, firstOf(f.sprites));
        kit::onLayer(root, GROUND_LAYER, "deadly");
        f.shape = &kit::boxShape(root, kit::kCellSize, kit::kCellCentre);
    };
}

} // namespace

void addPickupAndTrapComponents(eng::Templates& templates) {
    kit::extend(templates, "gem_small", completeGem);
    kit::extend(templates, "key", completeKey);
    kit::extend(templates, "doghouse_pad", completePad);
    kit::extend(templates, "dog_basket", completeBasket);
    kit::extend(templates, "doghouse_big", completeBigHouse);
    kit::extend(templates, "door_end", completeDoorEnd);
    kit::extend(templates, "door_body", kinematic);
    kit::extend(templates, "door_tip", kinematic);
    kit::extend(templates, "button", completeButton);
    kit::extend(templates, "crusher_top", completeCrusherTop);
    kit::extend(templates, "crusher_bottom", completeCrusherBottom);
    kit::extend(templates, "knife", completeKnife);
    kit::extend(templates, "flame_box", completeFlameBox);
    kit::extend(templates, "flame_body", completeFlame("flame/body_"));
    kit::extend(templates, "flame_tip", completeFlame("flame/tip_"));

    Door::installLinks();
    Crusher::installLinks();
}

} // namespace tw
