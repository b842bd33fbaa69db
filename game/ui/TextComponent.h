#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Object;
struct Sprite;
struct Template;
} // namespace eng

namespace tw {

// Bitmap numbers and text: one glyph object per digit or character, laid out by alignment. The
// glyphs are rebuilt on every new value, so owners set a value only when it changes. The
// component's own SpriteRenderer (usually with no picture) gives the glyphs their sorting layer
// and order.
class TextComponent : public eng::Component {
public:
    enum ALIGN { CENTER = 0, LEFT = 1, RIGHT = 2 };

    struct InfoChar {
        std::int32_t index = 0; // position in `characters`
        std::int32_t size = 0;  // advance
    };

    // The character set of text mode, in the order of GlobalSettings::characterSprites.
    static const std::u32string characters;

    std::vector<const eng::Sprite*> numberSprites; // the digits 0 to 9
    const eng::Template* glyph = nullptr;           // one glyph object with a sprite drawer
    std::vector<eng::Object*> digits;               // the glyphs shown, owned here
    ALIGN align = CENTER;
    float labelSize = 20; // advance between digits in number mode
    eng::Color color{1, 1, 1, 1};
    std::int32_t value = 0;
    std::string stringValue; // UTF-8
    std::map<char32_t, InfoChar> indexes;
    float totalSize = 0;

    // Number mode; a negative number shows nothing.
    void setValue(std::int32_t v);
    // Text mode; characters outside the set are dropped, a space leaves a gap of 7.
    void setStringValue(const std::string& v);
    std::int32_t getValue() const { return value; }
    const std::string& getStringValue() const { return stringValue; }
    float getTotalSize() const { return totalSize; }
    // Length of the last text in UTF-16 code units, as the platform counts characters.
    int getLength() const;
    void setScale(float s);
    void setScale2(float f);
    void setVisible(bool v);

private:
    void clearGlyphs();
    eng::Object* makeGlyph(const eng::Sprite* picture, float x, float y);
};

} // namespace tw
