/*
 * Checks that the static GameServices functions pass their work on to the installed services
 * component. A RecordingComponent stands in for it, noting class, method and arguments of each
 * call and whether an answer was asked for. Plain operations and queries are checked from tables,
 * with a new component for each row, and the last test covers the state with no component
 * installed.
 */
#include "game/services/GameServices.h"

#include "tests/game/services/ServicesTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace services_test;
using tw::GameServices;
using tw::ServicesArgs;

namespace {
// Builds a std::string, so that text in the argument lists below has the type the recorded
// arguments are compared as.
std::string s(const char* v) {
    return v;
}
} // namespace

TEST(GameServices, EveryOperationCallsItsComponentMethodWithItsArgumentsInOrder) {
    struct Row {
        const char* operation;
        std::function<void()> invoke;
        const char* method;
        ServicesArgs args;
    };
    using SS = GameServices::SocialServices;
    // The numbers are chosen for their width: -5'000'000'000 does not fit in 32 bits, so a
    // narrowed value would differ, and -2147483647 - 1 is the lowest int, which must keep its sign
    // when widened to 64 bits.
    const std::vector<Row> rows = {
        {"StartGoogleAnalytics",
         [] { GameServices::StartGoogleAnalytics("UA-1-2"); },
         "startGoogleAnalytics",
         {s("UA-1-2")}},
        {"TrackEvent",
         [] { GameServices::TrackEvent("Unlock Checkpoint", "Paid Gems", ""); },
         "trackEvent",
         {s("Unlock Checkpoint"), s("Paid Gems"), s("")}},
        {"TrackEventWithValue",
         [] { GameServices::TrackEventWithValue("c", "a", "l", -5'000'000'000LL); },
         "trackEventWithValue",
         {s("c"), s("a"), s("l"), std::int64_t{-5'000'000'000LL}}},
        {"TrackScreenView",
         [] { GameServices::TrackScreenView("Game: 10-19"); },
         "reportScreenView",
         {s("Game: 10-19")}},
        {"ReportAchievement",
         [] { GameServices::ReportAchievement("CgkIabc"); },
         "reportAchievement",
         {s("CgkIabc")}},
        {"ShowAchievements", [] { GameServices::ShowAchievements(); }, "showAchievements", {}},
        {"SubmitScore",
         [] { GameServices::SubmitScore("board", -2147483647 - 1); },
         "submitScore",
         {s("board"), std::int64_t{-2147483647 - 1}}},
        {"ShowLeaderboard", [] { GameServices::ShowLeaderboard("board"); }, "showLeaderboard", {s("board")}},
        {"GooglePlayServicesUserSignIn",
         [] { GameServices::GooglePlayServicesUserSignIn(); },
         "leaderboardSignIn",
         {}},
        {"ForceSignIn", [] { GameServices::ForceSignIn(); }, "leaderboardUserSignIn", {}},
        {"ForceSignOut", [] { GameServices::ForceSignOut(); }, "googlePlayServicesSignOut", {}},
        {"SocialShare", [] { GameServices::SocialShare("hello"); }, "openSharePanel", {s("hello")}},
        // The service is not forwarded: the component offers its own choice.
        {"SocialShareWithScreenshot",
         [] { GameServices::SocialShareWithScreenshot(SS::Twitter, "msg"); },
         "openSharePanel",
         {s("msg")}},
        {"ShowExitConfirm", [] { GameServices::ShowExitConfirm(); }, "showExitConfirm", {}},
        {"ShowVideoAd", [] { GameServices::ShowVideoAd(); }, "showRewardedVideo", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        // Made anew for each row, so the single call counted below can only come from that row.
        RecordingComponent component;
        row.invoke();
        // Has to stop the test when nothing was recorded, because calls[0] is read next.
        ASSERT_EQ(component.calls.size(), 1u);
        const auto& c = component.calls[0];
        EXPECT_FALSE(c.query);
        // The name is written out here, while the query test compares with componentClassName(); a
        // change to the constant therefore fails in this test.
        EXPECT_EQ(c.className, "com.vornale.tumblewag.Main");
        EXPECT_EQ(c.method, row.method);
        EXPECT_EQ(c.args, row.args);
    }
}

TEST(GameServices, TheQueriesReturnTheComponentsAnswer) {
    struct Row {
        const char* method;
        std::function<bool()> ask;
        ServicesArgs args;
    };
    const std::vector<Row> rows = {
        {"isPlayerSignedIn", [] { return GameServices::IsPlayerSignedIn(); }, {}},
        {"isRewardedVideoAvailable", [] { return GameServices::IsVideoAdAvailable(); }, {}},
        {"getIsPackagedInstalled",
         [] { return GameServices::IsAppInstalled("othergame://"); },
         {s("othergame://")}},
    };
    // Both answers are tried, so a query that returned a fixed value would fail one of the two.
    for (const auto& row : rows)
        for (bool answer : {true, false}) {
            SCOPED_TRACE(std::string(row.method) + (answer ? " true" : " false"));
            RecordingComponent component;
            // Answers are looked up by method name, so a query that asked for another method would
            // not get this one.
            component.answers[row.method] = answer;
            EXPECT_EQ(row.ask(), answer);
            ASSERT_EQ(component.calls.size(), 1u);
            EXPECT_TRUE(component.calls[0].query);
            EXPECT_EQ(component.calls[0].className, GameServices::componentClassName());
            EXPECT_EQ(component.calls[0].method, row.method);
            EXPECT_EQ(component.calls[0].args, row.args);
        }
}

TEST(GameServices, WithoutAComponentQueriesAnswerFalse) {
    // Guards the premise: a component left installed by an earlier test would answer the queries
    // and make the results below meaningless.
    ASSERT_EQ(tw::ServicesRegistry::installed(), nullptr);
    EXPECT_FALSE(GameServices::IsPlayerSignedIn());
    EXPECT_FALSE(GameServices::IsVideoAdAvailable());
    EXPECT_FALSE(GameServices::IsAppInstalled("x"));
    GameServices::ShowVideoAd(); // dropped, no crash
}
