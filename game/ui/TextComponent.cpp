/*
 * Draws numbers and short texts as rows of sprite objects placed under its own object. setValue
 * splits a number into digits and setStringValue decodes UTF-8 and looks characters up in a table;
 * both throw the old glyphs away and build new ones through makeGlyph. The digits list holds the
 * current glyphs, and the scale and visibility methods work on it.
 */
#include "game/ui/TextComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GlobalSettings.h"

namespace tw {

// A character's position here is its index in the settings' characterSprites, so the two must keep
// the same order.
const std::u32string TextComponent::characters = U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,\u00a3$\u20ac\u00a5";

namespace {

constexpr int kSpaceAdvance = 7;

// Code points of a UTF-8 string; a malformed sequence becomes U+FFFD, which no glyph has.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t cp = b;
        // The lead byte's high bits give the number of bytes to follow. For E2 82 AC two follow:
        // E2 leaves 2, 82 makes it 0x82 and AC makes it 0x20AC, the euro sign.
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else if (b >= 0x80) {
            // A continuation byte with no lead, or a byte that cannot start a sequence.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The last byte of the sequence must still lie inside the string, so a text cut off in
        // mid-character is not read past its end.
        bool ok = i + extra < s.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is skipped; the bytes after it are decoded afresh, so a good
            // character behind a broken one is kept.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

} // namespace

void TextComponent::clearGlyphs() {
    for (eng::Object* d : digits) {
        // Switched off before destroy, so the old glyph is not drawn should the object outlast
        // this call.
        if (auto* sr = d->getComponent<eng::SpriteRenderer>()) sr->enabled = false;
        d->destroy();
    }
    digits.clear();
}

// Gives null when there is no glyph to copy or the copy fails. A null picture still makes a glyph,
// only without a sprite. Layer and order come from this object's own renderer, if it has one.
eng::Object* TextComponent::makeGlyph(const eng::Sprite* picture, float x, float y) {
    if (!glyph) return nullptr;
    eng::Object* g = engine().world().instantiate(*glyph, &object());
    if (!g) return nullptr;
    auto* sr = g->getComponent<eng::SpriteRenderer>();
    if (!sr) sr = &g->addComponent<eng::SpriteRenderer>();
    sr->sprite = picture;
    sr->enabled = true;
    sr->color = color;
    if (const auto* own = object().getComponent<eng::SpriteRenderer>()) {
        sr->sortingLayer = own->sortingLayer;
        sr->sortingOrder = own->sortingOrder;
    }
    g->setLocalPosition(x, y);
    digits.push_back(g);
    return g;
}

void TextComponent::setValue(std::int32_t v) {
    value = v;
    clearGlyphs();

    std::vector<int> shown; // least significant first
    // Zero needs its own digit, as the loop below adds none for it; a negative value shows
    // nothing.
    if (v == 0) shown.push_back(0);
    for (std::int32_t rest = v; rest > 0; rest /= 10) shown.push_back(static_cast<int>(rest % 10));

    const float n = static_cast<float>(shown.size());
    // Digits run leftwards from the offset, the last digit first. For 305 and a labelSize of 10,
    // the 5, 0 and 3 land at 0, -10 and -20 for RIGHT, at 20, 10 and 0 for LEFT, and otherwise at
    // 10, 0 and -10.
    const float offset = align == RIGHT ? 0 : align == LEFT ? (n - 1) * labelSize : (n - 1) * labelSize / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto d = static_cast<std::size_t>(shown[i]);
        makeGlyph(d < numberSprites.size() ? numberSprites[d] : nullptr,
                  -static_cast<float>(i) * labelSize + offset, 0);
    }
    setScale(1);
}

void TextComponent::setStringValue(const std::string& v) {
    // The table is filled on first use: a full stop or comma is 3 wide, the rest 7.
    if (indexes.empty())
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const char32_t c = characters[i];
            indexes[c] = {static_cast<std::int32_t>(i), c == U'.' || c == U',' ? 3 : 7};
        }
    stringValue = v;
    clearGlyphs();
    // The width is summed before anything is placed, because centring needs it. Characters without
    // an entry take no room here or below.
    totalSize = 0;

    const std::u32string text = decodeUtf8(v);
    for (char32_t c : text) {
        if (c == U' ')
            totalSize += kSpaceAdvance;
        else if (auto it = indexes.find(c); it != indexes.end())
            totalSize += static_cast<float>(it->second.size);
    }

    const std::vector<const eng::Sprite*>* pictures = GlobalSettings::instance ? &GlobalSettings::instance->characterSprites : nullptr;
    // Centred, "A B" is 21 wide, so the pen starts at 3 - 10.5 = -7.5 and B lands at 6.5.
    float pen = align == CENTER ? 3 - totalSize / 2 : 3;
    for (char32_t c : text) {
        if (c == U' ') {
            pen += kSpaceAdvance;
            continue;
        }
        auto it = indexes.find(c);
        if (it == indexes.end()) continue;
        const auto idx = static_cast<std::size_t>(it->second.index);
        const eng::Sprite* picture = pictures && idx < pictures->size() ? (*pictures)[idx] : nullptr;
        // A comma hangs 2 units below the line.
        makeGlyph(picture, pen, c == U',' ? -2.0f : 0.0f);
        pen += static_cast<float>(it->second.size);
    }
}

int TextComponent::getLength() const {
    int n = 0;
    // Counts UTF-16 units, so a character above U+FFFF, such as most emoji, counts as 2. Spaces
    // and characters without a glyph count too.
    for (char32_t c : decodeUtf8(stringValue)) n += c > 0xFFFF ? 2 : 1;
    return n;
}

void TextComponent::setScale(float s) {
    for (eng::Object* g : digits) {
        // Inside the loop, so with no glyphs this object's own scale stays as it is.
        const eng::Vec3 own = object().localScale();
        object().setLocalScale({s, s, own.z});
        const eng::Vec3 gs = g->localScale();
        g->setLocalScale({s, s, gs.z});
    }
}

// Scales this object alone and leaves the glyphs' own scales untouched, with or without glyphs.
void TextComponent::setScale2(float f) {
    const eng::Vec3 own = object().localScale();
    object().setLocalScale({f, f, own.z});
}

void TextComponent::setVisible(bool v) {
    // Reaches just the glyphs that exist now; a later setValue or setStringValue replaces them
    // with new ones.
    for (eng::Object* g : digits) g->setActive(v);
}

} // namespace tw
