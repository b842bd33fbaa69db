/*
 * Runs the desktop services component in a headless engine and checks what it answers, stores and
 * reports. Calls go through ServicesRegistry by class and method name, and results come back as
 * return values, as files in the prefs folder, or as messages that recording listeners receive in
 * later frames. A test changes the settings first, then calls start(), and runs frames before it
 * looks for a message. Calling start() again over the same folder plays an app restart, which
 * shows what was kept on disk.
 */
#include "platform/DesktopServices.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "platform/RecordFile.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/ServicesRegistry.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace platform_test;
using tw::DesktopServices;
using tw::DesktopServicesSettings;
using tw::ServicesArgs;
using tw::ServicesRegistry;

namespace {

constexpr const char* CLASS = "test.game.Main";

// The scratch folder lives as long as the test while the engine may be replaced several times, so
// whatever a second start() knows about the first run has come from files.
class DesktopServicesTest : public testing::Test {
protected:
    void SetUp() override {
        settings.className = CLASS;
        settings.videoFrames = 30;
    }
    void TearDown() override { engine.reset(); }

    // (Re)starts the app over the same folder: a fresh engine, component and listeners.
    void start() {
        // The old engine goes before the new one is made. With the assignment alone both would
        // exist for a moment, each with a services component over the same folder, and the old
        // one's teardown would come after the new engine was built.
        engine.reset();
        engine = std::make_unique<eng::Engine>(headlessConfig(dir / "prefs"));
        services = &DesktopServices::create(engine->world(), settings);
        // The listeners sit on objects with the names given in the settings, and each accepts just
        // the methods listed here. Both pointers, like services, belong to the current engine and
        // are replaced at each start().
        videoListener = &listener(settings.videoListener, {"VideoWatched", "VideoNotWatched"});
        exitListener = &listener(settings.exitListener, {"Quit"});
    }
    RecordingListener& listener(const std::string& name, std::vector<std::string> methods) {
        auto& l = engine->world().createObject(name)->addComponent<RecordingListener>();
        l.accepted = std::move(methods);
        return l;
    }
    void call(const std::string& method, const ServicesArgs& args = {}) {
        ServicesRegistry::call(CLASS, method, args);
    }
    bool ask(const std::string& method, const ServicesArgs& args = {}) {
        return ServicesRegistry::callBool(CLASS, method, args);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame();
    }
    fs::path file(const std::string& name) const { return dir / "prefs" / name; }
    // Reads the file afresh, so a test sees what was really written and not what the component
    // holds in memory.
    std::vector<std::string> storedAchievements() { return tw::RecordFile(file("achievements.dat")).load(); }

    ScratchDir dir;
    DesktopServicesSettings settings;
    std::unique_ptr<eng::Engine> engine;
    DesktopServices* services = nullptr;
    RecordingListener* videoListener = nullptr;
    RecordingListener* exitListener = nullptr;
};

} // namespace

TEST_F(DesktopServicesTest, InstallsItselfWhileItLives) {
    start();
    EXPECT_EQ(ServicesRegistry::installed(), services);
    // Destroying the engine destroys the component, which must take itself out of the registry or
    // later calls would reach a dead object.
    engine.reset();
    EXPECT_EQ(ServicesRegistry::installed(), nullptr);
}

// Achievements.

TEST_F(DesktopServicesTest, AnAchievementIsGrantedOnceAndSurvivesARestart) {
    start();
    call("reportAchievement", {std::string("ACH-A")});
    call("reportAchievement", {std::string("ACH-A")});
    call("reportAchievement", {std::string("ACH-B")});
    EXPECT_EQ(storedAchievements(), (std::vector<std::string>{"ACH-A", "ACH-B"}));

    start();
    EXPECT_TRUE(services->hasAchievement("ACH-A"));
    EXPECT_TRUE(services->hasAchievement("ACH-B"));
    // A repeat after the restart has no effect at all: not even a write.
    fs::remove(file("achievements.dat"));
    call("reportAchievement", {std::string("ACH-A")});
    EXPECT_FALSE(fs::exists(file("achievements.dat")));
    EXPECT_EQ(services->achievements().size(), 2u);
}

TEST_F(DesktopServicesTest, ADamagedAchievementsFileKeepsEveryOtherEntryAndLosesNothing) {
    fs::create_directories(dir / "prefs");
    // The middle entry is a well-formed record whose text is not a valid achievement id. It does
    // not count as an achievement, yet it must survive the next save.
    tw::RecordFile(file("achievements.dat")).save({"ACH-A", "not an id!", "ACH-B"});
    std::string bytes = readFile(file("achievements.dat"));
    bytes.insert(bytes.find("ACH-B") - 9, "garbage line\n");
    // The length is given because the text starts with a NUL byte, which would otherwise end the
    // string at once.
    bytes += std::string("\x00\xff torn", 7);
    writeFile(file("achievements.dat"), bytes);

    LogCapture log;
    start();
    EXPECT_TRUE(services->hasAchievement("ACH-A"));
    EXPECT_TRUE(services->hasAchievement("ACH-B"));
    EXPECT_EQ(services->achievements().size(), 2u);
    EXPECT_TRUE(log.contains("damaged record"));

    call("reportAchievement", {std::string("ACH-C")});
    // The unknown record goes back as it stood; the damaged bytes are kept beside the file.
    EXPECT_EQ(storedAchievements(), (std::vector<std::string>{"ACH-A", "ACH-B", "ACH-C", "not an id!"}));
    // The copy holds the whole damaged file byte for byte, so the rewrite after the new grant
    // loses none of it.
    EXPECT_EQ(readFile(file("achievements.dat.corrupt-1")), bytes);
}

TEST_F(DesktopServicesTest, AnUnreadableAchievementsFileNeitherCrashesNorBlocksGrantsNorIsSavedOver) {
    // A folder with something in it stands where the file should be, so it can be neither read as
    // a file nor replaced by one. The grant must then hold in memory alone.
    fs::create_directories(file("achievements.dat") / "x");
    start();
    call("reportAchievement", {std::string("ACH-A")});
    EXPECT_TRUE(services->hasAchievement("ACH-A"));
    // It may hold grants this run never saw: left where it is for a later run to read.
    EXPECT_TRUE(fs::exists(file("achievements.dat") / "x"));
    EXPECT_FALSE(fs::exists(file("achievements.dat.corrupt-1")));
}

// Analytics.

TEST_F(DesktopServicesTest, AnalyticsLinesAreValidJsonWhateverTheTextHolds) {
    struct Hostile {
        std::string text, expected; // expected: what a JSON reader gets back
    };
    // U+FFFD in UTF-8, the replacement character. Each byte that is not part of valid UTF-8
    // becomes one of these: the cut-off sequence of two bytes gives two, the encoded surrogate of
    // three bytes gives three.
    const std::string fffd = "\xef\xbf\xbd";
    const std::vector<Hostile> cases = {
        {"plain", "plain"},
        {"\"quoted\" and \\backslash\\", "\"quoted\" and \\backslash\\"},
        {"line\nbreak\r\ttab", "line\nbreak\r\ttab"},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {"\x01\x1f\x7f\b\f", "\x01\x1f\x7f\b\f"},
        {"\",\"type\":\"forged", "\",\"type\":\"forged"},
        {"paw \xf0\x9f\x90\xbe and \xe2\x80\xa8", "paw \xf0\x9f\x90\xbe and \xe2\x80\xa8"},
        {"bad \xff byte", "bad " + fffd + " byte"},
        {"cut \xe2\x82", "cut " + fffd + fffd},
        {"overlong \xc0\xaf", "overlong " + fffd + fffd},
        {"surrogate \xed\xa0\x80", "surrogate " + fffd + fffd + fffd},
        {"", ""},
    };
    start();
    call("startGoogleAnalytics", {std::string("UA-1-1")});
    for (const auto& c : cases) {
        call("trackEvent", {c.text, c.text, c.text});
        call("reportScreenView", {c.text});
    }
    // The extremes of the 64-bit range must come back exactly. A writer that went through double
    // would round the maximum, which a double cannot hold.
    const auto min = std::numeric_limits<std::int64_t>::min(), max = std::numeric_limits<std::int64_t>::max();
    call("trackEventWithValue", {std::string("c"), std::string("a"), std::string("l"), min});
    call("trackEventWithValue", {std::string("c"), std::string("a"), std::string("l"), max});

    const auto got = lines(readFile(file("analytics.jsonl")));
    // One start line, an event and a screen line for each of the 12 cases, and two value lines
    // make 27. A line break written unescaped would split a record and raise the count.
    ASSERT_EQ(got.size(), 3 + 2 * cases.size());
    std::vector<std::map<std::string, FlatJson::Value>> objects;
    for (const auto& line : got) {
        auto o = FlatJson::parse(line);
        ASSERT_TRUE(o) << line;
        ASSERT_TRUE(std::holds_alternative<std::int64_t>((*o)["time"])) << line;
        objects.push_back(*o);
    }
    EXPECT_EQ(objects[0]["type"], FlatJson::Value("start"));
    EXPECT_EQ(objects[0]["trackingId"], FlatJson::Value("UA-1-1"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto& event = objects[1 + 2 * i];
        auto& screen = objects[2 + 2 * i];
        // The five are time, type, category, action and label. The case with quotes in its text
        // would add or replace a key here if they were not escaped.
        EXPECT_EQ(event.size(), 5u); // nothing forged in
        EXPECT_EQ(event["type"], FlatJson::Value("event"));
        for (const char* k : {"category", "action", "label"})
            EXPECT_EQ(event[k], FlatJson::Value(cases[i].expected));
        EXPECT_EQ(screen["type"], FlatJson::Value("screen"));
        EXPECT_EQ(screen["name"], FlatJson::Value(cases[i].expected));
        EXPECT_TRUE(validUtf8(got[1 + 2 * i]));
    }
    EXPECT_EQ(objects[objects.size() - 2]["value"], FlatJson::Value(min));
    EXPECT_EQ(objects.back()["value"], FlatJson::Value(max));
}

TEST_F(DesktopServicesTest, AnalyticsRollOverInsteadOfGrowingWithoutEnd) {
    tw::AnalyticsLog log(dir / "a.jsonl", 200);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(log.append({{"n", std::int64_t{i}}}));
    EXPECT_LE(fs::file_size(dir / "a.jsonl"), 200u);
    // file_size() throws when the file is missing, so this also proves that a rollover took place.
    EXPECT_LE(fs::file_size(dir / "a.jsonl.1"), 200u);
    const auto newest = lines(readFile(dir / "a.jsonl"));
    // The newest record has to be in the current file, not in the rolled-over one.
    EXPECT_NE(newest.back().find("\"n\":19"), std::string::npos);
}

// Rewarded video.

TEST_F(DesktopServicesTest, WithVideoSwitchedOffNoneIsOfferedAndAskingStillGetsAnAnswerLater) {
    settings.videoAvailable = false;
    start();
    EXPECT_FALSE(ask("isRewardedVideoAvailable"));
    call("showRewardedVideo");
    EXPECT_FALSE(services->videoShowing());
    EXPECT_TRUE(videoListener->received.empty()); // never inside the call
    frames(2); // a call from outside the frame loop counts as made in the frame before the next
    ASSERT_EQ(videoListener->received.size(), 1u);
    EXPECT_EQ(videoListener->received[0].method, "VideoNotWatched");
}

TEST_F(DesktopServicesTest, AWatchedVideoIsReportedToTheListenerAfterItHasShown) {
    start();
    EXPECT_TRUE(ask("isRewardedVideoAvailable"));
    call("showRewardedVideo");
    EXPECT_TRUE(services->videoShowing());
    EXPECT_FALSE(ask("isRewardedVideoAvailable")); // one at a time
    call("showRewardedVideo");                     // ignored, not a second video
    EXPECT_EQ(services->object().children().size(), 1u);

    // With 30 video frames nothing is reported through frame 30, and the answer arrives in frame
    // 31.
    frames(settings.videoFrames);
    EXPECT_TRUE(videoListener->received.empty());
    frames(1);
    ASSERT_EQ(videoListener->received.size(), 1u);
    EXPECT_EQ(videoListener->received[0].method, "VideoWatched");
    EXPECT_FALSE(services->videoShowing());
    EXPECT_TRUE(ask("isRewardedVideoAvailable"));
    EXPECT_TRUE(services->object().children().empty());
    // Another 30 frames bring no second report for the same video.
    frames(settings.videoFrames);
    EXPECT_EQ(videoListener->received.size(), 1u);
}

TEST_F(DesktopServicesTest, AVideoSetToBeSkippedEndsNotWatched) {
    settings.videoWatched = false;
    start();
    call("showRewardedVideo");
    frames(settings.videoFrames + 1);
    ASSERT_EQ(videoListener->received.size(), 1u);
    EXPECT_EQ(videoListener->received[0].method, "VideoNotWatched");
}

TEST_F(DesktopServicesTest, AVideoCutShortEndsNotWatchedExceptAtShutdown) {
    start();
    call("showRewardedVideo");
    frames(3);
    // Destroys the running video's object after 3 of its 30 frames. The listener must still get an
    // answer, or the game would wait for one, and a new video must be on offer again.
    services->object().children().at(0)->destroy();
    frames(2);
    ASSERT_EQ(videoListener->received.size(), 1u);
    EXPECT_EQ(videoListener->received[0].method, "VideoNotWatched");
    EXPECT_TRUE(ask("isRewardedVideoAvailable"));

    call("showRewardedVideo");
    frames(3);
    // Capturing starts only now, so the check covers just the shutdown and not the messages of the
    // earlier video.
    LogCapture log;
    engine.reset(); // the component goes first and wants no answer on the way out
    EXPECT_FALSE(log.contains("rewarded video"));
}

// Exit confirmation.

TEST_F(DesktopServicesTest, TheExitAnswerQuitReachesTheExitListenerInALaterFrame) {
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        int asked = 0;
        // The comma expression counts the question and then returns the answer. It is set before
        // start() because the component is created with these settings.
        settings.confirmExit = [&] { return ++asked, answer; };
        start();
        call("showExitConfirm");
        call("showExitConfirm"); // one dialog, however often the key was pressed
        EXPECT_EQ(asked, 0);     // the dialog never blocks the caller
        frames(1);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(exitListener->received.empty());
        // The answer needs frames of its own after the dialog: Quit arrives for yes, and a no
        // sends nothing at all.
        frames(2);
        ASSERT_EQ(exitListener->received.size(), answer ? 1u : 0u);
        if (answer) {
            EXPECT_EQ(exitListener->received[0].method, "Quit");
        }
        EXPECT_EQ(asked, 1);
    }
}

TEST_F(DesktopServicesTest, WithoutAWindowTheSettingAnswersTheExitDialog) {
    for (bool confirms : {true, false}) {
        settings.headlessExitConfirms = confirms;
        // The engine is headless and no confirmExit function is set, so headlessExitConfirms
        // decides the outcome.
        start();
        call("showExitConfirm");
        frames(2);
        EXPECT_EQ(exitListener->received.size(), confirms ? 1u : 0u);
    }
}

// Sign-in.

TEST_F(DesktopServicesTest, SignInFollowsTheCallsAndThePlayersSignOutIsKept) {
    start();
    EXPECT_FALSE(ask("isPlayerSignedIn")); // nothing signed in before the start-up sign-in
    call("leaderboardSignIn");
    EXPECT_TRUE(ask("isPlayerSignedIn"));
    call("googlePlayServicesSignOut");
    EXPECT_FALSE(ask("isPlayerSignedIn"));

    // The sign-out was stored, so it outlasts the restart. Only the player's own
    // leaderboardUserSignIn clears it, and the third run shows that this is remembered too, since
    // the silent sign-in works again.
    start();
    call("leaderboardSignIn"); // the silent start-up sign-in does not undo the player's choice
    EXPECT_FALSE(ask("isPlayerSignedIn"));
    call("leaderboardUserSignIn");
    EXPECT_TRUE(ask("isPlayerSignedIn"));

    start();
    call("leaderboardSignIn");
    EXPECT_TRUE(ask("isPlayerSignedIn"));
}

// Share, installed apps, refusals.

TEST_F(DesktopServicesTest, ShareTextGoesOnTheClipboard) {
    start();
    const std::string text = "I've reached doghouse 7 at Tumblewag! \xf0\x9f\x90\xbe";
    call("openSharePanel", {text});
    EXPECT_EQ(engine->clipboard(), text);
}

TEST_F(DesktopServicesTest, NoAppIsEverInstalled) {
    start();
    for (const char* name : {"com.vornale.other", "othergame://", ""})
        EXPECT_FALSE(ask("getIsPackagedInstalled", {std::string(name)}));
}

TEST_F(DesktopServicesTest, CallsOutsideTheMethodTableAreRefusedAndChangeNothing) {
    start();
    // Signing in first makes the false answer below meaningful: isPlayerSignedIn with an
    // unexpected argument is false because the call is refused, and the last query, without one,
    // is still true.
    call("leaderboardSignIn");
    LogCapture log;
    ServicesRegistry::call("other.Main", "reportAchievement", {std::string("ACH-A")});
    // Refused in turn: a number where text is expected, one argument too many, an id with path
    // characters, an id with a line break, and an unknown method.
    call("reportAchievement", {std::int64_t{7}});
    call("reportAchievement", {std::string("ACH-A"), std::string("extra")});
    call("reportAchievement", {std::string("../../etc/passwd")});
    call("reportAchievement", {std::string("two\nlines")});
    call("noSuchMethod");
    EXPECT_TRUE(services->achievements().empty());
    EXPECT_FALSE(fs::exists(file("achievements.dat")));
    EXPECT_FALSE(ask("isPlayerSignedIn", {std::string("unexpected")}));
    EXPECT_FALSE(ask("showExitConfirm")); // not a query: refused, and no dialog either
    // Gives a dialog, had one been queued by the refused query, time to ask and deliver its
    // answer.
    frames(2);
    EXPECT_TRUE(exitListener->received.empty());
    EXPECT_TRUE(ask("isPlayerSignedIn"));
    // Each refusal is logged once, not on every call.
    call("noSuchMethod");
    EXPECT_EQ(log.count("no method noSuchMethod"), 1u);
}
