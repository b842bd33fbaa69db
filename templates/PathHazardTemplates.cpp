// The hazards that move on their own.
//
//   template       tag     shape (layer)                      parts
//   spinner_pref   deadly  circle r 9 round its centre        Spinner, four probe points 9 units out
//   dice_blade     deadly  circle r 8 round its grid corner   DiceBlade
//   hand           deadly  circle r 8, dynamic body           Hand, knife and hand points
//   clang          -       none                               the spark a hand shows where it hits
//
// The spinner and the hand move their origin to the middle of their cell when they start, so their
// shapes and points are given about that middle; the dice blade's origin is its grid corner.
#include "templates/PathHazardTemplates.h"

#include "engine/physics/Rigidbody.h"
#include "game/objects/DiceBlade.h"
#include "game/objects/EntityOnPath.h"
#include "game/objects/Hand.h"
#include "game/objects/Spinner.h"
#include "templates/LevelTemplates.h"
#include "templates/ObjectTemplateKit.h"

namespace tw {

namespace {

// The spinner turns back when this far from its middle (plus the probe's radius of 2) there is
// ground: just where its blades reach.
constexpr float kSpinnerProbe = 9;

void completeSpinner(eng::Object& root) {
    if (root.getComponent<Spinner>()) return;
    kit::onLayer(root, GROUND_LAYER, "deadly");
    kit::circleShape(root, 9, {0, 0});
    auto& s = root.addComponent<Spinner>();
    s.spinnerSprites = kit::frames(root, "spinner/spinner_", 3);
    kit::picture(root, s.spinnerSprites.empty() ? nullptr : s.spinnerSprites[0]);
    s.colliderTop = kit::child(root, "colliderTop", {0, kSpinnerProbe, 0});
    s.colliderBottom = kit::child(root, "colliderBottom", {0, -kSpinnerProbe, 0});
    s.colliderRight = kit::child(root, "colliderRight", {kSpinnerProbe, 0, 0});
    s.colliderLeft = kit::child(root, "colliderLeft", {-kSpinnerProbe, 0, 0});
    s.groundCollisionMask = root.engine().physics().mask({GROUND_LAYER});
}

void completeDiceBlade(eng::Object& root) {
    if (root.getComponent<DiceBlade>()) return;
    kit::onLayer(root, GROUND_LAYER, "deadly");
    kit::circleShape(root, 8, {0, 0});
    auto& b = root.addComponent<DiceBlade>();
    b.bladeSprites = kit::frames(root, "dice_blade/blade_", 3);
    kit::picture(root, b.bladeSprites.empty() ? nullptr : b.bladeSprites[0]);
}

void completeHand(eng::Object& root) {
    if (root.getComponent<Hand>()) return;
    kit::onLayer(root, GROUND_LAYER, "deadly");
    auto* body = root.getComponent<eng::Rigidbody>();
    if (!body) body = &root.addComponent<eng::Rigidbody>(eng::BodyType::Dynamic);
    // Bounces off walls with its speed kept: no gravity (the engine's default), no loss, no spin.
    body->type = eng::BodyType::Dynamic;
    body->restitution = 1;
    body->friction = 0;
    body->fixedRotation = true;
    kit::circleShape(root, 8, {0, 0});
    auto& h = root.addComponent<Hand>();
    eng::Resources& res = root.engine().resources();
    h.typeSprites = {res.sprite("hand/knife"), res.sprite("hand/fork")};
    h.clangSprites = kit::frames(root, "hand/clang_", Hand::CLANG_FRAMES);
    h.body = body;
    kit::picture(root, h.typeSprites[0]);
    // Drawn flying down and to the right: the blade leads, the glove trails.
    h.knifeCenter = kit::child(root, "knifeCenter", {5, -5, 0});
    h.handCenter = kit::child(root, "handCenter", {-5, 5, 0});
}

void buildClang(eng::Object& root) {
    root.addComponent<eng::SpriteRenderer>(root.engine().resources().sprite("hand/clang_00"));
}

} // namespace

void addPathHazardComponents(eng::Templates& templates) {
    kit::extend(templates, "spinner_pref", completeSpinner);
    kit::extend(templates, "dice_blade", completeDiceBlade);
    kit::extend(templates, "hand", completeHand);
    if (!templates.find("clang")) templates.add("clang", buildClang);

    EntityOnPath::installLinks();
}

} // namespace tw
