// Object templates of the level tiles.
//
// Every template's origin is the top-left corner of its cell (construction places it there and
// turns it about that corner), except the mine, whose origin is the cell centre. Shapes are given
// in that local frame: x right, y up, so a full cell is a 20 x 20 box at offset (10, -10).
//
// What the dog's head probes find (all on the "Ground" layer unless said otherwise), chosen so
// that every level plays as its name promises:
//
//   template              tag           shape                          why
//   tile1_pref            ground        full cell                      crate: grab it
//   tile2_pref            ground        full cell                      ground auto tiles, grab_tile2
//   tile_metal_pref       metal         full cell                      blocks the head, no grab
//   backTile_pref         -             none                           back walls and girders are scenery
//   mine_pref             deadly        14 x 14 box, centred           kills on touch; a cloud re-arms it
//   spikes                deadly        16 x 13 box over the points    kills on touch
//   dice_blade            deadly        circle r 18 on its corner      kills on touch
//   spinner_pref          deadly        circle r 11                    kills on touch
//   hand                  deadly        circle r 8, dynamic body       bounces around, kills on touch
//   flame_body, flame_tip deadly        full cell (switched by phase)  kills on touch
//   flame_box             metal         full cell                      the burner blocks, no grab
//   knife                 metal         full cell                      the mount blocks; the blade kills by its own test
//   crusher_top, _bottom  metal         the jaw's rectangle            the crusher kills by its own test
//   door_end, door_body   metal         full cell                      a shut door blocks, no grab
//   dicer_tile_*          -             none                           the blade's track, display only
//   pipe1                 teleporter    full cell                      a pipe mouth sends the head through
//   pipe2, pipe3, pipe4   ground        full cell                      pipe bodies are solid
//   cloud                 cloud         full cell                      grab once
//   switch                switch        full cell                      grab it; the landing switches colours
//   red_tile, blue_tile   ground        full cell (on only while lit)  solid only in its colour
//   flip_tile             ground        full cell, "FlipTile" layer    passable until crossed the wrong way
//   doghouse              doghouse      the kennel's roof, x -4 to 24, grab it (from above, or from a kerb
//                         "DogHouse"    y 4 to 20 (its flat ridge on   beside it): reports to the pad; the
//                         layer         the grid line above the cell)  dog on the pad stands below it, free
//                                                                      to leave sideways, and a head rising
//                                                                      from there passes behind it
//   doghouse_pad          ground        full cell                      the floor the house stands on
//   doghouse_big          ground        the house's body               the last house of the strip
//   gem_small, key        -             none                           collected by distance to the head
//   button                -             none                           pressed by the body's rectangle test
//   door_lock, dog_basket -             none                           display only
//   speed_*               -             none                           read by the head's position
//
// Depths come from construction; sprites from the generated atlases (tools/assetgen/NAMES.md).
#include "templates/LevelTemplates.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/objects/DogHousePad.h"

namespace tw {

namespace {

struct Shape {
    enum Kind { None, Box, Circle } kind = None;
    eng::Vec2 size{20, 20};
    eng::Vec2 offset{10, -10};
    float radius = 10;
};

constexpr Shape kCell{Shape::Box, {20, 20}, {10, -10}, 0};
constexpr Shape kNoShape{};

struct TemplateSpec {
    const char* name;
    const char* sprite; // first frame or the picture; nullptr for none
    const char* tag;
    Shape shape;
    const char* layer = GROUND_LAYER;
    bool dynamic = false;
    // The behaviour the tile's own class adds, where that class is not completed elsewhere.
    void (*behaviour)(eng::Object& root) = nullptr;
};

// The basket stands in front of its kennel, behind the dog (whose pieces start at order 10).
void basketBehaviour(eng::Object& root) {
    if (auto* sr = root.getComponent<eng::SpriteRenderer>()) sr->sortingOrder = 1;
}

// The pad lights its dog house through the house's 38 frames.
void padBehaviour(eng::Object& root) {
    auto& pad = root.addComponent<DogHousePad>();
    pad.doghouseSrites = root.engine().resources().sequence("doghouse/house_", 0, 38, 2);
}

// One row per template, in the order construction's table names them.
const std::vector<TemplateSpec>& specs() {
    static const std::vector<TemplateSpec> s = {
        {"tile1_pref", "tiles/grab_tile1", "ground", kCell},
        {"tile2_pref", "tiles/grab_tile2", "ground", kCell},
        {"tile_metal_pref", "metal/metal_00", "metal", kCell},
        {"backTile_pref", "back/back1", "", kNoShape},
        {"mine_pref", "mine/mine_00", "deadly", {Shape::Box, {14, 14}, {0, 0}, 0}},
        {"dicer_tile_mid1", "dicer/dicer_tile_mid1", "", kNoShape},
        {"dicer_tile_mid2", "dicer/dicer_tile_mid2", "", kNoShape},
        {"dicer_tile_end", "dicer/dicer_tile_end", "", kNoShape},
        {"dicer_tile_corner", "dicer/dicer_tile_corner", "", kNoShape},
        {"pipe1", "pipe/pipe1", "teleporter", kCell},
        {"pipe2", "pipe/pipe2", "ground", kCell},
        {"pipe3", "pipe/pipe3", "ground", kCell},
        {"pipe4", "pipe/pipe4", "ground", kCell},
        {"spinner_pref", "spinner/spinner_00", "deadly", {Shape::Circle, {}, {10, -10}, 11}},
        {"dice_blade", "dice_blade/blade_00", "deadly", {Shape::Circle, {}, {0, 0}, 18}},
        {"gem_small", "gem/small_00", "", kNoShape},
        {"crusher_top", "crusher/top", "metal", {Shape::Box, {60, 40}, {30, -20}, 0}},
        {"crusher_bottom", "crusher/bottom", "metal", {Shape::Box, {60, 20}, {30, -10}, 0}},
        {"flame_box", "flame/box_00", "metal", kCell},
        {"flame_body", "flame/body_00", "deadly", kCell},
        {"flame_tip", "flame/tip_00", "deadly", kCell},
        {"cloud", "cloud/cloud_00", "cloud", kCell},
        {"knife", "knife/mount", "metal", kCell},
        {"door_end", "door/end_00", "metal", kCell},
        {"door_body", "door/body", "metal", kCell},
        {"door_lock", "door/lock_0", "", kNoShape},
        {"door_tip", "door/tip", "metal", kCell},
        {"button", "button/button_00", "", kNoShape},
        {"hand", "hand/knife", "deadly", {Shape::Circle, {}, {10, -10}, 8}, GROUND_LAYER, true},
        {"switch", "switch/red_00", "switch", kCell},
        {"red_tile", "colour_tile/red_04", "ground", kCell},
        {"blue_tile", "colour_tile/blue_04", "ground", kCell},
        {"spikes", "spikes/spikes", "deadly", {Shape::Box, {16, 13}, {10, -11.5f}, 0}},
        {"doghouse_pad", "doghouse/pad", "ground", kCell, GROUND_LAYER, false, padBehaviour},
        {"doghouse", "doghouse/house_00", "doghouse", {Shape::Box, {28, 16}, {10, 12}, 0}, DOGHOUSE_LAYER},
        {"doghouse_big", "big_dog_house/house", "ground", {Shape::Box, {100, 90}, {0, 45}, 0}},
        {"dog_basket", "dog_basket/basket_00", "", kNoShape, GROUND_LAYER, false, basketBehaviour},
        {"flip_tile", "flip_tile/plain_00", "ground", kCell, FLIP_TILE_LAYER},
        {"speed_tile1", "speed/speed_tile1_00", "", kNoShape},
        {"speed_tile2", "speed/speed_tile2_00", "", kNoShape},
        {"speed_cloud1", "speed/speed_cloud1_00", "", kNoShape},
        {"speed_cloud2", "speed/speed_cloud2_00", "", kNoShape},
        {"speed_cloud3", "speed/speed_cloud3_00", "", kNoShape},
        {"key", "key/key_08", "", kNoShape},
    };
    return s;
}

void build(eng::Object& root, const TemplateSpec& spec) {
    eng::Engine& e = root.engine();
    root.tag = spec.tag;
    if (spec.sprite) {
        // A picture the atlases lack is logged once by the resources and simply not drawn.
        root.addComponent<eng::SpriteRenderer>(e.resources().sprite(spec.sprite));
    }
    if (spec.behaviour) spec.behaviour(root);
    if (spec.shape.kind == Shape::None) return;
    root.layer = e.physics().layer(spec.layer);
    if (spec.dynamic) root.addComponent<eng::Rigidbody>(eng::BodyType::Dynamic);
    if (spec.shape.kind == Shape::Box)
        eng::Collider::box(root, spec.shape.size, spec.shape.offset);
    else
        eng::Collider::circle(root, spec.shape.radius, spec.shape.offset);
}

} // namespace

const std::vector<std::string>& levelTemplateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const TemplateSpec& s : specs()) n.emplace_back(s.name);
        return n;
    }();
    return names;
}

void registerLevelTemplates(eng::Engine& engine) {
    for (const TemplateSpec& spec : specs())
        engine.world().templates().add(spec.name, [spec](eng::Object& root) { build(root, spec); });
}

} // namespace tw
