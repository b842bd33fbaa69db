/*
 * Places, tints and answers a row of three overlay buttons. awake records the resting height,
 * update sinks held buttons from it and then passes finished presses on to the web link, the
 * achievements or the screenshot share. The share text is built at the moment of the press, so it
 * follows the level being played then.
 */
#include "game/ui/ExtraButtons.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"
#include "game/services/CrossPromotion.h"
#include "game/services/GameServices.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/SimpleButton.h"

namespace tw {

namespace {

// The paw prints, U+1F43E.
constexpr const char* PAWS = "\xF0\x9F\x90\xBE";

} // namespace

void ExtraButtons::awake() {
    // The achievements button sets the resting height for all three; without it yPos is left as it
    // was.
    if (achievementsButton) yPos = achievementsButton->object().localPosition().y;
}

std::string ExtraButtons::shareMessage() {
    // The link carries its own trailing space, so an empty one leaves a single space before the
    // paws.
    const std::string link = gameWebLink.empty() ? std::string() : gameWebLink + " ";
    const Level* level = GameController::getCurrentLevel();
    if (level && level->dogHousePad)
        return "I've reached doghouse " +
               std::to_string(LevelSelect::getCheckpointDisplayNumber(GameController::currentLevelIndex)) +
               " at Tumblewag! Check it out! #Vornale " + link + PAWS;
    return "Really enjoying Tumblewag! Check it out! #Vornale " + link + PAWS;
}

void ExtraButtons::setOpacity(float opacity) {
    // The achievements button stands for the whole row: if it is missing or hidden, nothing is
    // tinted.
    if (!achievementsButton || !achievementsButton->object().activeInHierarchy()) return;
    for (SimpleButton* b : {achievementsButton, shareButton, vornaleButton})
        if (b)
            if (auto* sr = b->object().getComponent<eng::SpriteRenderer>()) sr->color = {1, 1, 1, opacity};
}

void ExtraButtons::update() {
    // The height is set outright from yPos, not added to, so a long hold cannot make a button
    // drift.
    for (SimpleButton* b : {achievementsButton, shareButton, vornaleButton})
        if (b) b->object().setLocalY(b->down ? yPos - PRESS_DEPTH : yPos);

    if (vornaleButton && vornaleButton->isPressed())
        if (CrossPromotion* cp = CrossPromotion::instance; cp && !cp->moreVornaleURL.empty())
            engine().openUrl(cp->moreVornaleURL);
    if (achievementsButton && achievementsButton->isPressed()) {
        if (!GameServices::IsPlayerSignedIn()) GameServices::ForceSignIn();
        GameServices::ShowAchievements();
    }
    if (shareButton && shareButton->isPressed())
        GameServices::SocialShareWithScreenshot(GameServices::SocialServices::Generic, shareMessage());
}

} // namespace tw
