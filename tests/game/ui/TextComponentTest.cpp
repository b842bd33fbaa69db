/*
 * Checks how a text component turns numbers and strings into glyph objects, by reading back their
 * positions, sprites, scale and lifetime. Numbers are laid out from the rightmost digit at a fixed
 * spacing, strings from left to right with an advance for each character. The fixture fills the
 * sprite tables with its own blank sprites, so a sprite's address tells which table slot was
 * picked.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/core/GlobalSettings.h"
#include "game/ui/TextComponent.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

// A text component on the overlay with pictures it can tell apart.
class Text : public testing::Test {
protected:
    void SetUp() override {
        h.start();
        eng::Object* o = h.engine().world().createObject("text", &h.ui().object());
        // The text's own renderer is disabled and carries layer 7 and order 3. The glyphs must
        // copy those two values but still be enabled themselves, which the layout test checks.
        o->addComponent<eng::SpriteRenderer>(nullptr, 7, 3).enabled = false;
        t = &o->addComponent<TextComponent>();
        t->glyph = h.engine().world().templates().find("glyph_pref");
        for (auto& d : digitPictures) t->numberSprites.push_back(&d);
        ASSERT_NE(GlobalSettings::instance, nullptr);
        // Emptied first so that charPictures[i] ends up at index i of the shared table; leftover
        // entries would shift every slot the tests compare.
        GlobalSettings::instance->characterSprites.clear();
        for (auto& c : charPictures) GlobalSettings::instance->characterSprites.push_back(&c);
    }

    std::vector<float> xs() const {
        std::vector<float> out;
        for (const eng::Object* g : t->digits) out.push_back(g->localPosition().x);
        return out;
    }
    // Subtracting the start of the array gives the digit, so &digitPictures[5] yields 5. This
    // holds just for sprites from digitPictures, so glyphs made by setStringValue() must be
    // compared by address instead.
    int digitShown(std::size_t i) const {
        const eng::Sprite* s = t->digits[i]->getComponent<eng::SpriteRenderer>()->sprite;
        return static_cast<int>(s - digitPictures.data());
    }

    UiHarness h{"text"};
    TextComponent* t = nullptr;
    std::array<eng::Sprite, 10> digitPictures{};
    std::array<eng::Sprite, 42> charPictures{};
};

struct NumberCase {
    int value;
    TextComponent::ALIGN align;
    std::vector<float> x;      // glyph i is the i-th digit from the right
    std::vector<int> digits;
};

class NumberLayout : public Text, public testing::WithParamInterface<NumberCase> {};

TEST_P(NumberLayout, PlacesDigitsFromTheRight) {
    // Alignment and spacing are set before setValue(), which places the glyphs.
    t->align = GetParam().align;
    t->labelSize = 20;
    t->setValue(GetParam().value);
    EXPECT_EQ(t->getValue(), GetParam().value);
    EXPECT_EQ(xs(), GetParam().x);
    ASSERT_EQ(t->digits.size(), GetParam().digits.size());
    for (std::size_t i = 0; i < t->digits.size(); ++i) {
        EXPECT_EQ(digitShown(i), GetParam().digits[i]) << i;
        const auto* sr = t->digits[i]->getComponent<eng::SpriteRenderer>();
        EXPECT_TRUE(sr->enabled);
        EXPECT_EQ(sr->sortingLayer, 7);
        EXPECT_EQ(sr->sortingOrder, 3);
        EXPECT_EQ(t->digits[i]->parent(), &t->object());
    }
}

// With a spacing of 20, 305 spans 40 between its outer digits. RIGHT puts the last digit at 0 and
// steps left, LEFT shifts the row by the whole 40, and CENTER by half, giving 20, 0, -20. Zero
// still yields one glyph, a negative value yields none, and the largest int needs ten.
INSTANTIATE_TEST_SUITE_P(TextComponent, NumberLayout,
                         testing::Values(NumberCase{0, TextComponent::CENTER, {0}, {0}},
                                         NumberCase{305, TextComponent::CENTER, {20, 0, -20}, {5, 0, 3}},
                                         NumberCase{305, TextComponent::RIGHT, {0, -20, -40}, {5, 0, 3}},
                                         NumberCase{305, TextComponent::LEFT, {40, 20, 0}, {5, 0, 3}},
                                         NumberCase{-1, TextComponent::CENTER, {}, {}},
                                         NumberCase{2147483647, TextComponent::RIGHT,
                                                    {0, -20, -40, -60, -80, -100, -120, -140, -160, -180},
                                                    {7, 4, 6, 3, 8, 4, 7, 4, 1, 2}}));

TEST_F(Text, ANewValueReplacesTheOldGlyphsAndANegativeOneClearsThem) {
    t->setValue(42);
    // A copy, because setValue() refills t->digits. The old glyphs may be inspected until a frame
    // runs; they stay children of the text until then, so their renderers have to be off for them
    // not to show beside the new ones.
    std::vector<eng::Object*> old = t->digits;
    t->setValue(7);
    for (eng::Object* g : old) {
        EXPECT_TRUE(g->isDestroyed());
        EXPECT_FALSE(g->getComponent<eng::SpriteRenderer>()->enabled);
    }
    ASSERT_EQ(t->digits.size(), 1u);
    t->setValue(-1);
    EXPECT_TRUE(t->digits.empty());
    h.frames(1);
    EXPECT_TRUE(t->object().children().empty()) << "destroyed glyphs leave at the end of the frame";
}

TEST_F(Text, CommaTextIsCentredWithNarrowAdvances) {
    t->align = TextComponent::CENTER;
    t->setStringValue("1,000");
    // Four digits of 7 and a comma of 3 make 31, so the row starts at -15.5. A glyph sits 3 past
    // the start of its advance, which puts the first at -12.5; the comma follows 7 later, and the
    // next digit just 3 after that.
    EXPECT_EQ(t->getTotalSize(), 31);
    EXPECT_EQ(t->getLength(), 5);
    EXPECT_EQ(xs(), (std::vector<float>{-12.5f, -5.5f, -2.5f, 4.5f, 11.5f}));
    ASSERT_EQ(t->digits.size(), 5u);
    EXPECT_EQ(t->digits[1]->localPosition().y, -2) << "the comma sits 2 lower";
    EXPECT_EQ(t->digits[0]->localPosition().y, 0);
    EXPECT_EQ(t->digits[1]->getComponent<eng::SpriteRenderer>()->sprite, &charPictures[37]);
    EXPECT_EQ(t->digits[0]->getComponent<eng::SpriteRenderer>()->sprite, &charPictures[1]);
}

TEST_F(Text, SpacesLeaveGapsAndUnknownCharactersAreDropped) {
    t->align = TextComponent::LEFT;
    // "a" is outside the set (capitals only), the euro sign is in it.
    t->setStringValue("A B a\xE2\x82\xAC.");
    // A space advances by 7 without making a glyph, so B lands at 14 + 3 = 17. The dropped "a"
    // takes no room: the euro sign starts at 28 and sits at 31.
    EXPECT_EQ(t->getTotalSize(), 7 + 7 + 7 + 7 + 7 + 3);
    EXPECT_EQ(xs(), (std::vector<float>{3, 17, 31, 38}));
    EXPECT_EQ(t->digits[2]->getComponent<eng::SpriteRenderer>()->sprite, &charPictures[40]);
    // The length counts characters, not bytes or glyphs: the three-byte euro sign is one, and the
    // spaces and the dropped "a" count too.
    EXPECT_EQ(t->getLength(), 7);
    // Text mode leaves the scale alone; a later number, scale or visibility handles what is shown.
    t->setScale2(0.5f);
    t->setStringValue("AB");
    EXPECT_EQ(t->object().localScale().x, 0.5f);
    t->setVisible(false);
    for (eng::Object* g : t->digits) EXPECT_FALSE(g->activeSelf());
    t->setValue(12);
    EXPECT_EQ(t->object().localScale().x, 1) << "number mode resets the scale";
    ASSERT_EQ(t->digits.size(), 2u);
    // Unlike the position checks above, this looks at both levels: setScale() changes the text
    // object and its glyphs.
    t->setScale(2);
    EXPECT_EQ(t->object().localScale().x, 2);
    for (eng::Object* g : t->digits) EXPECT_EQ(g->localScale().x, 2);
    // A malformed byte is dropped like any character outside the set.
    t->setStringValue(std::string("A\xFF") + "B");
    // Two glyphs of 7 with no gap between them. The literal above is in two pieces because a hex
    // escape takes in every hex digit after it, and B is one.
    EXPECT_EQ(t->digits.size(), 2u);
    EXPECT_EQ(t->getTotalSize(), 14);
}

} // namespace
} // namespace tw
