#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

#include <array>
#include <cstdint>
#include <memory>

namespace eng {
class Engine;
}

namespace tw {

// The one owner of the game's audio: a music track with fades, and short effects on a small pool of
// players taken in turn. Created with the first scene and kept for the whole run; everyone else goes
// through `instance` and names one of the clip fields below.
class SoundManager : public eng::Component {
public:
    using Clip = std::shared_ptr<eng::AudioClip>;

    static constexpr int SOUND_PLAYER_COUNT = 5;
    // A clip asked for again sooner than this many frames after its last start stays silent, so
    // a burst of identical triggers (gems in a row, a held button) does not stack up.
    static constexpr int REPEAT_FRAMES = 8;
    static constexpr float MUSIC_VOLUME = 0.95f;
    // Per frame: a full fade between 0 and MUSIC_VOLUME takes 24 frames.
    static constexpr float MUSIC_FADE_STEP = 0.04f;
    static constexpr int CLIP_COUNT = 40;

    // The live manager; null until the first one is created.
    static SoundManager* instance;

    std::array<std::unique_ptr<eng::AudioPlayer>, SOUND_PLAYER_COUNT> soundPlayers;
    std::unique_ptr<eng::AudioPlayer> musicPlayer;
    std::int32_t indexSound = 0; // slot the next effect goes to

    Clip lastSoundPlayed;
    std::int32_t lastSoundTimer = 0; // frames since the last effect started

    float musicCurrentVolume = MUSIC_VOLUME;
    bool musicFadingOut = false;
    bool musicFadingIn = false;
    bool musicIsPlaying = false;

    // 1 on, 0 off; any non-zero value counts as on. The settings dialog writes these directly.
    std::int32_t musicEnabled = 1;
    std::int32_t sfxEnabled = 1;

    Clip musicTitleAudioClip;
    Clip musicGameAudioClip;
    Clip vornaleSoundAudioClip;
    Clip buttonClickAudioClip;
    Clip gemsSpendAudioClip;
    Clip menuOpenAudioClip;
    Clip transitionAudioClip;
    Clip titleAppearAudioClip;
    Clip titleStretchAudioClip;
    Clip grabAudioClip;
    Clip flipAudioClip;
    Clip gemAudioClip;
    Clip gemBigAudioClip;
    Clip hitAudioClip;
    Clip blowupAudioClip;
    Clip swipeAudioClip;
    Clip barkAudioClip;
    Clip handHitAudioClip;
    Clip handClangAudioClip;
    Clip flameAudioClip;
    Clip flipTileAudioClip;
    Clip crusherAudioClip;
    Clip doorButtonClickAudioClip;
    Clip doorButtonBipAudioClip;
    Clip doorOpenAudioClip;
    Clip doorLockBreakAudioClip;
    Clip keyAudioClip;
    Clip crossBounceAudioClip;
    Clip knifeOutAudioClip;
    Clip knifeHitAudioClip;
    Clip switchAudioClip;
    Clip dogLandedAudioClip;
    Clip dogRetractLongAudioClip;
    Clip dogRetractShortAudioClip;
    Clip dogStretchAudioClip;
    Clip dogRetractHeadAudioClip;
    Clip checkPointAudioClip;
    Clip noShakeAudioClip;
    Clip pipeAudioClip;
    Clip finishAudioClip;

    // Which resource each clip field is loaded from, in loading order. The only place that binds them.
    struct ClipEntry {
        Clip SoundManager::*field;
        const char* path;
    };
    static const std::array<ClipEntry, CLIP_COUNT> CLIPS;

    // Starts an effect on the next player of the pool, cutting off whatever that player still sounded.
    // Does nothing while effects are off, for an empty clip, or for the clip started last if that was
    // fewer than REPEAT_FRAMES frames ago.
    void playSound(const Clip& clip, float v, bool loop);
    // Stops every effect player holding `clip`, whether effects are on or off.
    void stopSound(const Clip& clip);
    // Starts `music` looping from the beginning at volume `v`. False (and nothing changes) while music
    // is off, for an empty clip, or when that track is already playing and not fading out.
    bool playMusic(const Clip& music, float v);
    // True if a fade-out is running afterwards.
    bool fadeOutMusic();
    // Brings a faded-out track back where it has got to; true if a fade-in is running afterwards.
    bool fadeInMusic();

    // Reads both switches from the store; an absent key means on. Also used after a data reset.
    void loadSwitches();

    // True for the manager that won `instance`; a later copy stays idle and holds no players or clips.
    bool isLive() const { return live_; }

    ~SoundManager() override;

    // Becomes `instance` unless one exists: reads the switches, creates the players, loads every clip
    // and keeps its object across scene loads.
    void awake() override;
    // Each frame: the repeat clock and the music fades.
    void update() override;
    void onDestroy() override;

protected:
    // Where the six players come from; a test may wrap them to watch what the manager does.
    virtual std::unique_ptr<eng::AudioPlayer> createPlayer();

private:
    bool live_ = false;
};

// Builds the sound manager's object for a scene. Its set-up runs when it is awoken: at once, or at the
// end of the scene build when called from a scene builder. In every scene after the first the new copy
// stays idle and `SoundManager::instance` stays the first one.
SoundManager& createSoundManager(eng::Engine& engine);

} // namespace tw
