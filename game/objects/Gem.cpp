/*
 * Lets the dog's head pick up a gem and records it. Each step advances a running burst, sets the
 * idle frame from the shared clock and then tests the distance to the head. The first hit starts
 * collectTimer, which both drives the burst and bars a second count. Collecting updates the totals
 * in memory, writes them to the preferences with the gem's own key, and then refreshes the counter
 * and reports achievements.
 */
#include "game/objects/Gem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/Progress.h"
#include "game/objects/ObjectKit.h"
#include "game/services/Achievements.h"
#include "game/ui/TextComponent.h"
#include "game/ui/UIController.h"

namespace tw {

namespace {

// The percentage achievements come with the 293rd gem (half of 586) and the 469th (80 %).
constexpr int HALF_OF_ALL_GEMS = 292;
// 0.8 x 586 = 468.8, so 469 is the first total past the mark.
constexpr int FOUR_FIFTHS_OF_ALL_GEMS = 468;
static_assert(2 * (HALF_OF_ALL_GEMS + 1) == GameController::totalGemsInGame);

} // namespace

eng::SpriteRenderer* Gem::picture() {
    return object().getComponent<eng::SpriteRenderer>();
}

void Gem::assign(int tx, int ty, bool big) {
    posX = tx;
    posY = ty;
    isBig = big;
    level = objkit::levelOf(object());
    if (big) {
        // The shift is relative, so a second call would move the gem again.
        object().translate({20, -20, 0});
        radius = BIG_RADIUS;
    } else {
        object().translate({10, -10, 0});
        radius = SMALL_RADIUS;
    }
    if (keyCollect) keyCollect->setActive(false);
    const auto& idle = isBig ? bigGemSprites : gemSprites;
    if (!idle.empty())
        if (eng::SpriteRenderer* sr = picture()) sr->sprite = idle.front();
}

void Gem::fixedUpdate() {
    DogController* dog = objkit::dog();
    if (!dog) return;

    if (collectTimer > 0) {
        // The idle picture is switched off rather than emptied, because the code below goes on
        // setting its sprite.
        if (collectTimer == 1)
            if (eng::SpriteRenderer* sr = picture()) sr->enabled = false;
        if (collectTimer <= COLLECT_FRAMES && keyCollect) {
            keyCollect->setActive(true);
            // collectTimer 1 shows burst frame 0 and 11 shows frame 10.
            objkit::showFrame(keyCollect, isBig ? bigCollectSprites : collectSprites, collectTimer - 1);
        }
        // Step 12 hides the burst and the count moves on to 13, where no branch applies any more.
        if (collectTimer == COLLECT_FRAMES + 1 && keyCollect) keyCollect->setActive(false);
        // Past the burst nothing changes any more; the count stops rather than run for ever.
        if (collectTimer <= COLLECT_FRAMES + 1) ++collectTimer;
    }

    // All gems sparkle in step: the frame comes from the shared clock, also on a spent gem.
    const auto& idle = isBig ? bigGemSprites : gemSprites;
    // An empty list must be skipped, as its size is the divisor below.
    if (!idle.empty())
        if (eng::SpriteRenderer* sr = picture())
            sr->sprite =
                idle[static_cast<std::size_t>((objkit::timer() / 2) % static_cast<int>(idle.size()))];

    const eng::Vec2 d = dog->object().worldPosition().xy() - object().worldPosition().xy();
    // A spent gem still gets here while the head is near; collect() turns it away by its timer.
    if (d.sqrLength() < radius * radius) collect();
}

void Gem::collect() {
    if (collectTimer != 0) return;
    collectTimer = 1;
    GameController* gc = GameController::instance;
    if (!gc) return;
    if (!level) level = objkit::levelOf(object());

    const int amount = isBig ? BIG_VALUE : SMALL_VALUE;
    // totalGems is the balance the overlay shows; totalGemsCollected is the count that
    // achievements go by.
    gc->totalGems += amount;
    GameController::totalGemsCollected += amount;

    eng::PrefsStore& prefs = engine().prefs();
    if (level) {
        // The key is made from the level index and the tile, so posX and posY must stay as
        // construction gave them.
        prefs.setInt(progress::gemKey(level->index, posX, posY), 1);
        const std::string inLevel = progress::gemsCollectedKey(level->index);
        prefs.setInt(inLevel, prefs.getInt(inLevel) + amount);
    } else {
        eng::Log::warn("a gem at tile (" + std::to_string(posX) + ", " + std::to_string(posY) +
                       ") belongs to no level; its collection is counted but not remembered");
    }
    prefs.setInt(progress::TOTAL_GEMS, gc->totalGems);
    prefs.setInt(progress::TOTAL_GEMS_COLLECTED, GameController::totalGemsCollected);
    // One save follows all the writes, so the gem's key and the totals are handed over together.
    prefs.save();

    if (gc->ui && gc->ui->gemCount) gc->ui->gemCount->setValue(gc->totalGems);
    reportAchievements(GameController::totalGemsCollected);
    objkit::play(isBig ? &SoundManager::gemBigAudioClip : &SoundManager::gemAudioClip, 0.8f);
}

void Gem::reportAchievements(int total) {
    // Tested after every gem; the percentages repeat on later gems, which the services ignore.
    if (total == GameController::totalGemsInGame) {
        eng::Log::info("REPORT ACHIEVEMENT: ALL GEMS COLLECTED");
        Achievements::report(Achievements::COLLECT_ALL_GEMS);
    }
    // A threshold rather than an exact match: a big gem can take the total from 290 to 295, past
    // 293.
    if (total > HALF_OF_ALL_GEMS) {
        eng::Log::info("REPORT ACHIEVEMENT: 50 PERCENT GEMS COLLECTED");
        Achievements::report(Achievements::COLLECT_50_PERCENT_GEMS);
    }
    if (total > FOUR_FIFTHS_OF_ALL_GEMS) {
        eng::Log::info("REPORT ACHIEVEMENT: 80 PERCENT GEMS COLLECTED");
        Achievements::report(Achievements::COLLECT_80_PERCENT_GEMS);
    }
}

} // namespace tw
