#pragma once
#include <cstdint>
#include <string>

namespace tw {

// The game's one way into the platform services component (sign-in and achievements, analytics,
// sharing, the exit dialog, rewarded video, installed apps). Each operation names the component
// class packageName + ".Main" and one of its methods, passes its arguments in order and returns at
// once. Only the three queries return something: the component's answer. The component answers
// the rest later, if at all, through messages to IcentivizedAdListener and the title screen.
class GameServices {
public:
    // Passed to the share call but not forwarded: the component offers its own choice.
    enum class SocialServices { Generic = 0, Twitter = 1, Facebook = 2 };

    static inline const std::string packageName = "com.vornale.tumblewag";
    // The deployment's analytics property, for StartGoogleAnalytics at the intro. Set from the
    // services settings (ServicesSetup); the default is a placeholder that tracks nothing real.
    static inline std::string analyticsTrackingId = "UA-XXXXXXXX-X";

    static void StartGoogleAnalytics(const std::string& trackingId);
    static void TrackEvent(const std::string& category, const std::string& action, const std::string& label);
    static void TrackEventWithValue(const std::string& category, const std::string& action,
                                    const std::string& label, std::int64_t value);
    static void TrackScreenView(const std::string& screenName);

    static void ReportAchievement(const std::string& achievementId);
    static void ShowAchievements();
    static void SubmitScore(const std::string& leaderboardId, std::int32_t score);
    static void ShowLeaderboard(const std::string& leaderboardId);

    static void GooglePlayServicesUserSignIn();
    static void ForceSignIn();
    static void ForceSignOut();
    static bool IsPlayerSignedIn();

    static void SocialShare(const std::string& message);
    static void SocialShareWithScreenshot(SocialServices service, const std::string& message);

    static void ShowExitConfirm();
    static void ShowVideoAd();
    static bool IsVideoAdAvailable();
    static bool IsAppInstalled(const std::string& appPackageName);

    // packageName + ".Main".
    static std::string componentClassName();
};

} // namespace tw
