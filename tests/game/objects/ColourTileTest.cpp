#include "game/objects/ColourTile.h"

#include "engine/physics/Collider.h"
#include "tests/fixtures/objects/ObjectsGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Nothing can turn such tiles over, so they stay plain solid blocks; each level says so once.
TEST(ColourTile, InALevelWithoutASwitchStaysSolidAndSaysSo) {
    test::ObjectsGame g("colour-no-switch", "colour_no_switch");
    auto tiles = g.all<ColourTile>();
    ASSERT_EQ(tiles.size(), 2u);
    for (ColourTile* t : tiles) {
        EXPECT_TRUE(t->isOn);
        EXPECT_TRUE(t->object().getComponent<eng::Collider>()->isEnabled());
    }
    int built = 0;
    for (eng::Object* l : GameController::levels)
        built += l != nullptr;
    EXPECT_EQ(occurrences(g.log, "levels/colour_no_switch.xml: colour tiles but no colour switch"), built);

    ColourTile::switchAll(); // a switch touched in another level, landing in this one
    g.frames(12);
    for (ColourTile* t : tiles) {
        EXPECT_TRUE(t->isOn);
        EXPECT_TRUE(t->object().getComponent<eng::Collider>()->isEnabled());
    }
}

} // namespace
} // namespace tw
