// The tiles that change how the dog moves without hurting it.
//
//   template          tag         shape (layer)             parts
//   cloud             cloud       full cell (Ground)        CloudPlatform, four puff particles
//   switch            switch      full cell (Ground)        ColourSwitch, red and blue frames
//   red_tile/blue_    ground      full cell (Ground)        ColourTile; the shape is on only while lit
//   flip_tile         ground      full cell (FlipTile)      FlipTile, plain and arrow frames
//   speed_*           -           none                      SpeedTile; read by the head's position
//   pipe1             teleporter  the mouth (Ground)        PipeEnd
//
// A pipe's axis lies on a grid line (the cell's bottom edge before the tile is turned), and the dog
// leaves a mouth from the middle of that edge, heading out. The mouth's shape lies inside the pipe,
// from 1 unit behind that point to the cell's far side, and 10 units to each side of the axis: a
// head coming in along the pipe, on its axis or up to half a cell off it, meets it with the front
// probe first; a head going out starts with its probes 2 units outside that point, so it never
// touches its own mouth.

#include "templates/PlatformTemplates.h"

#include "game/objects/CloudPlatform.h"
#include "game/objects/ColourSwitch.h"
#include "game/objects/ColourTile.h"
#include "game/objects/FlipTile.h"
#include "game/objects/PipeEnd.h"
#include "game/objects/SpeedTile.h"
#include "templates/LevelTemplates.h"
#include "templates/ObjectTemplateKit.h"

#include <string>

namespace tw {

namespace {

void completeCloud(eng::Object& root) {
    if (root.getComponent<CloudPlatform>()) return;
    kit::onLayer(root, GROUND_LAYER, "cloud");
    eng::Collider& shape = kit::boxShape(root, kit::kCellSize, kit::kCellCentre);
    auto& cloud = root.addComponent<CloudPlatform>();
    cloud.sprites = kit::frames(root, "cloud/cloud_", 12);
    cloud.particleSprites = kit::frames(root, "cloud/puff_", 6);
    // In front of the level's other pieces, so a mine in its cell stays hidden until it goes.
    kit::picture(root, cloud.sprites.empty() ? nullptr : cloud.sprites[0]).sortingOrder = 1;
    cloud.collider = &shape;
    for (int i = 0; i < CloudPlatform::PARTICLE_COUNT; ++i) {
        // The puff starts from the middle of the cloud, drawn just in front of it.
        eng::Object* p = kit::child(root, "particle" + std::to_string(i), {10, -10, -1});
        p->addComponent<eng::SpriteRenderer>(
            cloud.particleSprites.empty() ? nullptr : cloud.particleSprites[0], 0, 2);
        cloud.particles[static_cast<std::size_t>(i)] = p;
    }
}

void completeSwitch(eng::Object& root) {
    if (root.getComponent<ColourSwitch>()) return;
    kit::onLayer(root, GROUND_LAYER, "switch");
    kit::boxShape(root, kit::kCellSize, kit::kCellCentre);
    auto& sw = root.addComponent<ColourSwitch>();
    sw.redSprites = kit::frames(root, "switch/red_", 4);
    sw.blueSprites = kit::frames(root, "switch/blue_", 4);
    kit::picture(root, sw.redSprites.size() > ColourSwitch::RESTING_FRAME
                           ? sw.redSprites[ColourSwitch::RESTING_FRAME]
                           : nullptr);
}

void completeColourTile(eng::Object& root, bool red) {
    if (root.getComponent<ColourTile>()) return;
    kit::onLayer(root, GROUND_LAYER, "ground");
    eng::Collider& shape = kit::boxShape(root, kit::kCellSize, kit::kCellCentre);
    auto& tile = root.addComponent<ColourTile>();
    tile.isRed = red;
    tile.sprites = kit::frames(root, red ? "colour_tile/red_" : "colour_tile/blue_", 5);
    tile.collider = &shape;
    kit::picture(root,
                 tile.sprites.size() > ColourTile::ON_FRAME ? tile.sprites[ColourTile::ON_FRAME] : nullptr);
}

void completeFlipTile(eng::Object& root) {
    if (root.getComponent<FlipTile>()) return;
    kit::onLayer(root, FlipTile::LAYER, "ground");
    kit::boxShape(root, kit::kCellSize, kit::kCellCentre);
    auto& tile = root.addComponent<FlipTile>();
    tile.sprites = kit::frames(root, "flip_tile/plain_", 9);
    tile.arrowSprites = kit::frames(root, "flip_tile/arrow_", 9);
    kit::picture(root, tile.sprites.empty() ? nullptr : tile.sprites[0]);
}

void completeSpeedTile(eng::Object& root, const std::string& name) {
    if (root.getComponent<SpeedTile>()) return;
    auto& tile = root.addComponent<SpeedTile>();
    tile.sprites = kit::frames(root, "speed/" + name + "_", SpeedTile::LIGHT_FRAMES + 1);
    kit::picture(root, tile.sprites.empty() ? nullptr : tile.sprites[0]);
}

constexpr eng::Vec2 kMouthSize{9, 20};
constexpr eng::Vec2 kMouthOffset{15.5f, -20};

void completePipeEnd(eng::Object& root) {
    if (root.getComponent<PipeEnd>()) return;
    kit::onLayer(root, GROUND_LAYER, "teleporter");
    kit::boxShape(root, kMouthSize, kMouthOffset);
    root.addComponent<PipeEnd>();
    kit::picture(root, root.engine().resources().sprite("pipe/pipe1"));
}

} // namespace

void addPlatformComponents(eng::Templates& templates) {
    kit::extend(templates, "cloud", completeCloud);
    kit::extend(templates, "switch", completeSwitch);
    kit::extend(templates, "red_tile", [](eng::Object& root) { completeColourTile(root, true); });
    kit::extend(templates, "blue_tile", [](eng::Object& root) { completeColourTile(root, false); });
    kit::extend(templates, "flip_tile", completeFlipTile);
    for (const char* name : {"speed_tile1", "speed_tile2", "speed_cloud1", "speed_cloud2", "speed_cloud3"})
        kit::extend(templates, name,
                    [n = std::string(name)](eng::Object& root) { completeSpeedTile(root, n); });
    kit::extend(templates, "pipe1", completePipeEnd);

    PipeEnd::installLinks();
    CloudPlatform::installLinks();
}

} // namespace tw
