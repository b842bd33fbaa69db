/*
 * Plays the game's music on one looping player and its effects on a ring of five others. The first
 * manager to awake creates the players, loads the clips and claims `instance`; a later one leaves
 * `live_` false, which turns its play, stop, fade and update calls into no-ops. Play and stop
 * requests act on the players at once, while a fade request only raises a flag and update() then
 * moves the volume step by step. The same update() advances the frame clock by which playSound()
 * drops quick repeats.
 */
#include "game/audio/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/resources/Resources.h"
#include "game/core/Progress.h"

#include <limits>

namespace tw {

SoundManager* SoundManager::instance = nullptr;

// Must hold exactly CLIP_COUNT filled rows: awake() follows the member pointer of each one, and a
// row left out would be zero-initialised to a null pointer.
const std::array<SoundManager::ClipEntry, SoundManager::CLIP_COUNT> SoundManager::CLIPS = {{
    {&SoundManager::musicTitleAudioClip, "music/music_intro"},
    {&SoundManager::musicGameAudioClip, "music/music_game"},
    {&SoundManager::vornaleSoundAudioClip, "sfx/vornale_sound"},
    {&SoundManager::buttonClickAudioClip, "sfx/click"},
    {&SoundManager::gemsSpendAudioClip, "sfx/gems_spend"},
    {&SoundManager::menuOpenAudioClip, "sfx/menu_open"},
    {&SoundManager::transitionAudioClip, "sfx/transition"},
    {&SoundManager::titleAppearAudioClip, "sfx/title_appear"},
    {&SoundManager::titleStretchAudioClip, "sfx/title_stretch"},
    {&SoundManager::grabAudioClip, "sfx/grab"},
    {&SoundManager::flipAudioClip, "sfx/flip"},
    {&SoundManager::gemAudioClip, "sfx/gem"},
    {&SoundManager::gemBigAudioClip, "sfx/gem_big"},
    {&SoundManager::hitAudioClip, "sfx/hit"},
    {&SoundManager::blowupAudioClip, "sfx/blowup"},
    {&SoundManager::swipeAudioClip, "sfx/swipe"},
    {&SoundManager::barkAudioClip, "sfx/bark"},
    {&SoundManager::handHitAudioClip, "sfx/hand_hit"},
    {&SoundManager::handClangAudioClip, "sfx/hand_clang"},
    {&SoundManager::flameAudioClip, "sfx/flame"},
    {&SoundManager::flipTileAudioClip, "sfx/flip_tile"},
    {&SoundManager::crusherAudioClip, "sfx/crusher"},
    {&SoundManager::doorButtonClickAudioClip, "sfx/door_button_click"},
    {&SoundManager::doorButtonBipAudioClip, "sfx/door_button_bip"},
    {&SoundManager::doorOpenAudioClip, "sfx/door_open"},
    {&SoundManager::doorLockBreakAudioClip, "sfx/door_lock_break"},
    {&SoundManager::keyAudioClip, "sfx/key"},
    {&SoundManager::crossBounceAudioClip, "sfx/crossbounce"},
    {&SoundManager::knifeOutAudioClip, "sfx/knife_out"},
    {&SoundManager::knifeHitAudioClip, "sfx/knife_hit"},
    {&SoundManager::switchAudioClip, "sfx/switch"},
    {&SoundManager::dogLandedAudioClip, "sfx/dog_land"},
    {&SoundManager::dogRetractLongAudioClip, "sfx/dog_retract"},
    {&SoundManager::dogRetractShortAudioClip, "sfx/dog_retract_short"},
    {&SoundManager::dogStretchAudioClip, "sfx/dog_stretch"},
    {&SoundManager::dogRetractHeadAudioClip, "sfx/dog_retract_head"},
    {&SoundManager::checkPointAudioClip, "sfx/checkpoint_activate"},
    {&SoundManager::noShakeAudioClip, "sfx/no_shake"},
    {&SoundManager::pipeAudioClip, "sfx/pipe_enter"},
    {&SoundManager::finishAudioClip, "sfx/finish"},
}};

SoundManager::~SoundManager() = default;

std::unique_ptr<eng::AudioPlayer> SoundManager::createPlayer() {
    return engine().audio().createPlayer();
}

// hasKey() is asked first so that a stored 0 stays off while an absent key gives 1. Only the two
// fields change here; a track already playing is not stopped.
void SoundManager::loadSwitches() {
    const eng::PrefsStore& prefs = engine().prefs();
    musicEnabled = prefs.hasKey(progress::MUSIC_ENABLED) ? prefs.getInt(progress::MUSIC_ENABLED) : 1;
    sfxEnabled = prefs.hasKey(progress::SFX_ENABLED) ? prefs.getInt(progress::SFX_ENABLED) : 1;
}

void SoundManager::awake() {
    if (instance) {
        // A copy authored into a later scene: the first manager stays in charge, this one just sits
        // in its scene until that scene goes.
        enabled = false;
        return;
    }
    loadSwitches();
    instance = this;
    live_ = true;
    for (auto& p : soundPlayers)
        p = createPlayer();
    musicPlayer = createPlayer();
    eng::Resources& resources = engine().resources();
    for (const ClipEntry& e : CLIPS)
        this->*e.field = resources.clip(e.path); // a missing one stays empty
    object().keepAcrossLoads();
}

void SoundManager::onDestroy() {
    // An idle copy going down with its scene must leave the pointer to the live manager alone.
    if (instance == this) instance = nullptr;
}

void SoundManager::playSound(const Clip& clip, float v, bool loop) {
    if (!live_ || sfxEnabled == 0 || !clip) return;
    // Only the clip started last is compared, so A, B, A in quick succession all sound. A dropped
    // request leaves the timer running, so a trigger held every frame sounds on frames 0, 8 and
    // 16.
    if (clip == lastSoundPlayed && lastSoundTimer < REPEAT_FRAMES) return;
    eng::AudioPlayer& player = *soundPlayers[static_cast<std::size_t>(indexSound)];
    player.setVolume(v);
    player.setClip(clip);
    // Always set, never only switched on: a slot once used for a loop would otherwise repeat every
    // later effect it is given.
    player.setLoop(loop);
    player.play();
    lastSoundPlayed = clip;
    lastSoundTimer = 0;
    // The slots go 0, 1, 2, 3, 4, 0, so an effect looping in slot 2 is cut off by the fifth effect
    // started after it.
    indexSound = (indexSound + 1) % SOUND_PLAYER_COUNT;
}

void SoundManager::stopSound(const Clip& clip) {
    if (!live_ || !clip) return;
    // The same clip can sit in several slots, so the search goes on after a match.
    for (auto& p : soundPlayers)
        if (p->clip() == clip) p->stop();
}

bool SoundManager::playMusic(const Clip& music, float v) {
    if (!live_ || musicEnabled == 0 || !music) return false;
    // A track that is fading out or has faded to silence does not count as playing here and starts
    // again from the beginning.
    if (!musicFadingOut && musicIsPlaying && musicPlayer->clip() == music) return false;
    musicCurrentVolume = v;
    musicPlayer->setClip(music);
    musicPlayer->setVolume(musicCurrentVolume);
    musicPlayer->setLoop(true);
    musicPlayer->play();
    musicIsPlaying = true;
    musicFadingOut = false;
    return true;
}

bool SoundManager::fadeOutMusic() {
    if (!live_ || musicEnabled == 0 || !musicIsPlaying) return false;
    musicFadingOut = true;
    return true;
}

// musicIsPlaying stays true until a fade-out reaches zero, so a fade-out under way cannot be
// turned round; the call is refused until it ends.
bool SoundManager::fadeInMusic() {
    if (!live_ || musicEnabled == 0 || musicIsPlaying) return false;
    musicFadingIn = true;
    return true;
}

void SoundManager::update() {
    if (!live_) return;
    // Holds at the largest value, since signed overflow is undefined.
    if (lastSoundTimer < std::numeric_limits<std::int32_t>::max()) ++lastSoundTimer;
    if (musicFadingOut) {
        musicFadingIn = false;
        // From 0.95, 23 steps leave about 0.03; the 24th goes below zero and is clamped.
        musicCurrentVolume -= MUSIC_FADE_STEP;
        if (musicCurrentVolume <= 0) {
            musicCurrentVolume = 0;
            musicFadingOut = false;
            musicIsPlaying = false; // the track runs on silently, ready to be faded back in
        }
        musicPlayer->setVolume(musicCurrentVolume);
    }
    if (musicFadingIn) {
        musicFadingOut = false;
        // Counts as playing from the first step, so playMusic() with the same track does not
        // restart it and fadeOutMusic() can reverse the fade midway.
        musicIsPlaying = true;
        musicCurrentVolume += MUSIC_FADE_STEP;
        if (musicCurrentVolume >= MUSIC_VOLUME) {
            musicCurrentVolume = MUSIC_VOLUME;
            musicFadingIn = false;
        }
        musicPlayer->setVolume(musicCurrentVolume);
    }
}

SoundManager& createSoundManager(eng::Engine& engine) {
    eng::Object* object = engine.world().createObject("SoundManager");
    return object->addComponent<SoundManager>();
}

} // namespace tw
