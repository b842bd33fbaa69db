#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Atlas.h"
#include "engine/render/Sprite.h"

namespace eng {

class Audio;
class AudioClip;
class Platform;
class SpriteRenderer;

// Resources by name from the data folders (the build's generated data, then assets/):
// "levels/x" is levels/x.xml, "sfx/x" is sfx/x.wav, sprites come from atlases/*.atlas.
class Resources {
public:
    Resources(std::vector<std::filesystem::path> roots, Audio* audio, Platform* platform);
    ~Resources();

    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    std::optional<std::filesystem::path> findFile(const std::string& relative) const;

    // nullptr (logged once per name) when no atlas holds the sprite.
    const Sprite* sprite(const std::string& name);
    bool hasSprite(const std::string& name) const { return sprites_.count(name) != 0; }
    // Every sprite whose name starts with prefix, sorted by name (frames numbered with leading zeros).
    std::vector<const Sprite*> sprites(const std::string& prefix) const;
    // prefix + zero-padded numbers first..first+count-1; missing frames are logged and left out.
    std::vector<const Sprite*> sequence(const std::string& prefix, int first, int count, int digits);
    Atlas* atlas(const std::string& name);
    const std::vector<std::unique_ptr<Atlas>>& atlases() const { return atlases_; }

    // The text of "levels/x" (tries the name as is, then .xml and .txt).
    std::optional<std::string> text(const std::string& name);
    std::shared_ptr<AudioClip> clip(const std::string& name);

    // Decodes an atlas picture into its pixel buffer (any thread). False if the picture is unreadable.
    static bool decodePixels(Atlas& atlas);
    // Frees pictures no live sprite renderer uses, sound clips held by nobody else, and cached texts.
    void releaseUnused(const std::vector<SpriteRenderer*>& live);

    // Extra atlas index files (tests, tools). Far over any index of ours; a bigger one is refused.
    static constexpr std::size_t MAX_ATLAS_INDEX_BYTES = 4u << 20;
    bool loadAtlasIndex(const std::filesystem::path& file);
    // The same from the index's text; `file` names it and places its picture. Its one image line
    // comes before the sprite lines, which must lie inside the picture; a bad image line refuses
    // the whole index.
    bool loadAtlasIndexText(std::string_view text, const std::filesystem::path& file);

private:
    std::vector<std::filesystem::path> roots_;
    Audio* audio_;
    Platform* platform_;
    std::vector<std::unique_ptr<Atlas>> atlases_;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::unordered_map<std::string, std::string> texts_;
    std::unordered_set<std::string> missing_;
};

} // namespace eng
