/*
 * Turns each game-facing call into a call by name on the platform services component. Requests
 * with no answer go through send and queries through ask, and both hand ServicesRegistry the
 * component class, a method name and the arguments in order. No state is kept here between calls.
 */
#include "game/services/GameServices.h"

#include "platform/ServicesRegistry.h"

namespace tw {

namespace {

// The method names are plain strings, so neither a misspelling nor a wrong argument order shows up
// when compiling.
void send(const char* method, const ServicesArgs& args = {}) {
    ServicesRegistry::call(GameServices::componentClassName(), method, args);
}

bool ask(const char* method, const ServicesArgs& args = {}) {
    return ServicesRegistry::callBool(GameServices::componentClassName(), method, args);
}

} // namespace

std::string GameServices::componentClassName() {
    return packageName + ".Main";
}

void GameServices::StartGoogleAnalytics(const std::string& trackingId) {
    send("startGoogleAnalytics", {trackingId});
}

void GameServices::TrackEvent(const std::string& category, const std::string& action,
                              const std::string& label) {
    send("trackEvent", {category, action, label});
}

void GameServices::TrackEventWithValue(const std::string& category, const std::string& action,
                                       const std::string& label, std::int64_t value) {
    send("trackEventWithValue", {category, action, label, value});
}

void GameServices::TrackScreenView(const std::string& screenName) {
    send("reportScreenView", {screenName});
}

void GameServices::ReportAchievement(const std::string& achievementId) {
    send("reportAchievement", {achievementId});
}

void GameServices::ShowAchievements() {
    send("showAchievements");
}

void GameServices::SubmitScore(const std::string& leaderboardId, std::int32_t score) {
    // Widened explicitly, so the score travels as the same 64-bit integer type that
    // TrackEventWithValue passes.
    send("submitScore", {leaderboardId, std::int64_t{score}});
}

void GameServices::ShowLeaderboard(const std::string& leaderboardId) {
    send("showLeaderboard", {leaderboardId});
}

void GameServices::GooglePlayServicesUserSignIn() {
    // A different component method from the one ForceSignIn calls, so the two are not
    // interchangeable.
    send("leaderboardSignIn");
}

void GameServices::ForceSignIn() {
    send("leaderboardUserSignIn");
}

void GameServices::ForceSignOut() {
    send("googlePlayServicesSignOut");
}

bool GameServices::IsPlayerSignedIn() {
    return ask("isPlayerSignedIn");
}

void GameServices::SocialShare(const std::string& message) {
    send("openSharePanel", {message});
}

void GameServices::SocialShareWithScreenshot(SocialServices, const std::string& message) {
    send("openSharePanel", {message});
}

void GameServices::ShowExitConfirm() {
    send("showExitConfirm");
}

void GameServices::ShowVideoAd() {
    send("showRewardedVideo");
}

bool GameServices::IsVideoAdAvailable() {
    return ask("isRewardedVideoAvailable");
}

bool GameServices::IsAppInstalled(const std::string& appPackageName) {
    // On the iPhone CrossPromotion passes a URL scheme here instead of a package name.
    return ask("getIsPackagedInstalled", {appPackageName});
}

} // namespace tw
