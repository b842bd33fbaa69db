#pragma once
#include "engine/core/Component.h"
#include "platform/AnalyticsLog.h"
#include "platform/RecordFile.h"
#include "platform/ServicesComponent.h"
#include "platform/ServicesInbox.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace tw {

class ConfigFile;
class RewardedVideoStandIn;

struct DesktopServicesSettings {
    // The deployment settings keys read() takes.
    static constexpr const char* VIDEO_AVAILABLE_KEY = "desktop.videoAvailable";
    static constexpr const char* VIDEO_WATCHED_KEY = "desktop.videoWatched";
    static constexpr const char* VIDEO_FRAMES_KEY = "desktop.videoFrames";
    static constexpr const char* VIDEO_SPRITE_KEY = "desktop.videoSprite";
    static constexpr const char* HEADLESS_EXIT_CONFIRMS_KEY = "desktop.headlessExitConfirms";
    static constexpr std::array<const char*, 5> KEYS = {VIDEO_AVAILABLE_KEY, VIDEO_WATCHED_KEY, VIDEO_FRAMES_KEY,
                                                        VIDEO_SPRITE_KEY, HEADLESS_EXIT_CONFIRMS_KEY};

    // The one component class this component answers to; calls naming any other are refused.
    std::string className;
    // The listener objects of the messages back to the game.
    std::string videoListener = "IcentivizedAdListener";
    std::string exitListener = "TitleScreen";

    // Rewarded video stand-in: whether one is on offer, how it ends, how long it shows, its picture.
    bool videoAvailable = true;
    bool videoWatched = true; // false: every video counts as skipped
    int videoFrames = 180;    // about three seconds at 60 frames a second
    std::string videoSprite = "ui/video_overlay";

    // The exit confirmation's answer where there is no window to ask in (headless runs, replays).
    bool headlessExitConfirms = true;
    // Asks the player whether to quit; true quits. Empty: in a window the exit listener is asked to
    // show its own dialog (EXIT_DIALOG_METHOD), and `headlessExitConfirms` answers without one.
    std::function<bool()> confirmExit;

    // Where the files go; empty: beside the preferences store.
    std::filesystem::path folder;

    // Takes the desktop.* keys of the deployment settings over the values held.
    void read(const ConfigFile& cfg);
};

// The platform services component of the desktop build: local stand-ins for what a phone's
// services do.
// - Achievements: granted once and kept in achievements.dat beside the preferences; a repeated
//   report changes nothing and writes nothing.
// - Sign-in: a local account that is signed in by the sign-in calls and out by the sign-out call.
//   The player's explicit sign-out is kept in account.dat, so the silent sign-in at start-up does
//   not undo it; an explicit sign-in does.
// - Analytics: JSON lines in analytics.jsonl beside the preferences; nothing leaves the machine.
// - Share: the text goes on the clipboard.
// - Exit confirmation: a native Quit/Cancel dialog; Quit goes back to the exit listener.
// - Rewarded video: a dark overlay over the view for a few seconds, then VideoWatched.
// - Installed apps: none are ever reported installed.
// Messages back to the game are delivered at the start of a later frame (ServicesInbox). The
// component lives on a kept object, installs itself in ServicesRegistry when created and removes
// itself when destroyed.
class DesktopServices : public eng::Component, public ServicesComponent {
public:
    static constexpr int VIDEO_SORTING_LAYER = 1000; // over everything the game draws
    // The desktop has no system dialog in the game's style: the exit listener is asked to show its
    // own, and quits itself when the player confirms.
    static constexpr const char* EXIT_DIALOG_METHOD = "ShowExitDialog";

    explicit DesktopServices(DesktopServicesSettings settings);
    ~DesktopServices() override;
    // Creates the kept object "DesktopServices" with the component on it.
    static DesktopServices& create(eng::World& world, DesktopServicesSettings settings);

    void awake() override;
    void update() override;
    void onDestroy() override;

    void call(const std::string& className, const std::string& method, const ServicesArgs& args) override;
    bool callBool(const std::string& className, const std::string& method, const ServicesArgs& args) override;

    bool hasAchievement(const std::string& id) const { return granted_.count(id) != 0; }
    const std::vector<std::string>& achievements() const { return grantedOrder_; }
    bool signedIn() const { return signedIn_; }
    bool videoShowing() const { return video_ != nullptr; }
    ServicesInbox& inbox() { return inbox_; }
    const std::filesystem::path& folder() const { return folder_; }
    const DesktopServicesSettings& settings() const { return settings_; }

    // Identifiers as the desktop keeps them: 1 to 64 of A-Z a-z 0-9 . _ -
    static bool validIdentifier(const std::string& id);

private:
    struct Method;
    static const Method* findMethod(const std::string& name);
    bool accepts(const std::string& className, const std::string& method, const ServicesArgs& args,
                 const Method*& out);
    void warnOnce(const std::string& what);
    void post(const std::string& listener, const std::string& method, const std::string& argument = {});

    // The methods, by the component method names the game calls.
    void startGoogleAnalytics(const ServicesArgs& a);
    void trackEvent(const ServicesArgs& a);
    void trackEventWithValue(const ServicesArgs& a);
    void reportScreenView(const ServicesArgs& a);
    void reportAchievement(const ServicesArgs& a);
    void showAchievements(const ServicesArgs& a);
    void leaderboardSignIn(const ServicesArgs& a);
    void leaderboardUserSignIn(const ServicesArgs& a);
    void googlePlayServicesSignOut(const ServicesArgs& a);
    bool isPlayerSignedIn(const ServicesArgs& a);
    void submitScore(const ServicesArgs& a);
    void showLeaderboard(const ServicesArgs& a);
    void openSharePanel(const ServicesArgs& a);
    void showExitConfirm(const ServicesArgs& a);
    void showRewardedVideo(const ServicesArgs& a);
    bool isRewardedVideoAvailable(const ServicesArgs& a);
    bool getIsPackagedInstalled(const ServicesArgs& a);

    void saveAccount();
    void startVideo();
    void videoEnded(bool completed);
    void askExit();

    DesktopServicesSettings settings_;
    std::filesystem::path folder_;
    std::unique_ptr<RecordFile> achievementFile_;
    std::unique_ptr<RecordFile> accountFile_;
    std::unique_ptr<AnalyticsLog> analytics_;
    std::set<std::string, std::less<>> granted_;
    std::vector<std::string> grantedOrder_;
    std::vector<std::string> foreignRecords_;
    std::map<std::string, std::int64_t, std::less<>> bestScores_;
    bool signedIn_ = false;
    bool signedOutByPlayer_ = false;
    bool exitPending_ = false;
    bool achievementsPending_ = false;
    RewardedVideoStandIn* video_ = nullptr;
    ServicesInbox inbox_;
    std::set<std::string, std::less<>> warned_;
};

} // namespace tw
