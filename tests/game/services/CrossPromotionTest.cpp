/*
 * Runs the cross-promotion component against a local server and checks which offer, if any, it
 * ends up showing. A run starts a fresh engine on the saved preferences, points the component at
 * the server, and pumps frames until the document and then the pictures have been answered or have
 * timed out. Session number, rotation counter and period start live in the preferences, so they
 * carry over from run to run, while the tests move the clock by hand. The last test needs no
 * engine and feeds PNG bytes straight to the decoder.
 */
#include "game/services/CrossPromotion.h"

#include <chrono>
#include <functional>
#include <thread>

#include "engine/prefs/PrefsStore.h"
#include "game/core/Progress.h"
#include "platform/ConfigFile.h"
#include "tests/game/services/CrossPromotionTestSupport.h"

namespace {

using tw::AdUnit;
using tw::CrossPromotion;
using twtest::pngBytes;
using twtest::PromotionServer;
using twtest::slot;

class CrossPromotionTest : public twtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "ALL_PROXY", "HTTPS_PROXY"}) ::unsetenv(name);
    }

    // One run of the app: a fresh engine on the same saved preferences, the cross-promotion
    // started and every request it made answered.
    CrossPromotion& run(const std::string& path = "/promo") {
        // The component belongs to this engine's world, so the returned reference is good only
        // until the next startEngine.
        startEngine();
        CrossPromotion& cp = engine().world().createObject("CrossPromotion")->addComponent<CrossPromotion>();
        cp.crossPromotionConfigFileURL = server_.url(path);
        // Reads clock_ at the time of the call, so a test moves time by changing the field before
        // a run.
        cp.now = [this] { return clock_; };
        cp.platform = platform_;
        // Short limits let the paths that stall give up long before the 20 seconds that settle
        // allows.
        cp.documentOptions.totalTimeoutMs = 400;
        cp.imageOptions.totalTimeoutMs = 400;
        settle(cp);
        return cp;
    }
    // Frames, in real time, until nothing is in flight. Not a timing test: the deadline only keeps
    // a broken client from hanging the suite.
    void settle(CrossPromotion& cp) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A frame comes before the check because a component that has had no frame may not have
        // asked for anything yet, and the loop would end at once.
        do {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while ((cp.documentPending() || loading(cp)) && std::chrono::steady_clock::now() < deadline);
        // One more frame lets the component act on the answer that arrived last.
        frames(1);
    }
    // Waiting for the document alone is not enough, since the units it lists fetch their pictures
    // afterwards.
    static bool loading(const CrossPromotion& cp) {
        for (const auto& u : cp.units)
            if (u->isLoading()) return true;
        return false;
    }
    std::vector<std::string> unitLinks(const CrossPromotion& cp) const {
        std::vector<std::string> out;
        for (const auto& u : cp.units) out.push_back(u->url);
        return out;
    }
    // A popup whose picture has not arrived counts as nothing shown, the same as no popup at all.
    std::string shownLink(const CrossPromotion& cp) const {
        return cp.popupAd && cp.popupAd->image ? cp.popupAd->url : std::string("(nothing)");
    }
    std::string threeGames() const {
        return "<crossPromotion>" + server_.gameSlot("a") + server_.gameSlot("b") + server_.gameSlot("c") +
               "</crossPromotion>";
    }

    // dir_ comes from the base class, so it already exists when this member is built from its
    // path.
    PromotionServer server_{dir_.path()};
    std::int64_t clock_ = 1'700'000'000;
    CrossPromotion::PLATFORM platform_ = CrossPromotion::PLATFORM::DESKTOP;
};

TEST_F(CrossPromotionTest, TheFirstSessionShowsNothingThenRunsWithinTheResetPeriodRotate) {
    server_.setDocument(threeGames());
    std::vector<std::string> shown;
    // The clock moves before the run, so advance is the time since the previous session.
    auto session = [&](std::int64_t advance) {
        clock_ += advance;
        shown.push_back(shownLink(run()));
    };
    session(0);
    EXPECT_EQ(engine().prefs().getInt(tw::progress::CROSS_PROMOTION_SESSION_NUMBER), 1);
    session(3600); // the rotation counter starts here
    const std::int64_t started = clock_;
    session(3600);
    // One hour passed with the session before, so 1 + 23 = 24 hours since the counter started.
    session(23 * 3600); // 24 hours after it started: the period is over, back to the first slot
    const std::int64_t restarted = clock_;
    session(60);
    session(60);
    session(60); // past the last slot, round again
    const std::vector<std::string> expected{"(nothing)",
                                            "https://store.example/a",
                                            "https://store.example/b",
                                            "https://store.example/a",
                                            "https://store.example/b",
                                            "https://store.example/c",
                                            "https://store.example/a"};
    EXPECT_EQ(shown, expected);
    EXPECT_NE(started, restarted);
    // The stored time is the start of the current period, not of the latest session: the three
    // runs a minute apart left it alone.
    EXPECT_EQ(engine().prefs().getInt(tw::progress::CROSS_PROMOTION_LAST_SESSION_TIME), static_cast<int>(restarted));
    // The runs since the restart had counters 0, 1, 2 and 3; with three slots, 3 % 3 = 0 gives the
    // first slot again.
    EXPECT_EQ(engine().prefs().getInt(tw::progress::CROSS_PROMOTION_ROLLING_COUNTER), 3);

    // A stored counter at the top of its range starts over instead of running negative.
    engine().prefs().setInt(tw::progress::CROSS_PROMOTION_ROLLING_COUNTER, INT32_MAX);
    // The next run starts a new engine, which sees the changed counter only if it was saved.
    engine().prefs().save();
    session(60);
    EXPECT_EQ(shown.back(), "https://store.example/a");
    EXPECT_EQ(engine().prefs().getInt(tw::progress::CROSS_PROMOTION_ROLLING_COUNTER), 0);
}

TEST_F(CrossPromotionTest, AsksForTheDocumentOfThisGameAndPlatformAtTheTimeBase) {
    server_.setDocument(threeGames());
    run();
    // The default platform, DESKTOP, is sent as "browser", and t is clock_ unchanged.
    EXPECT_EQ(server_.lastDocumentRequest(), "/promo?app=tumblewagmobile&type=browser&t=1700000000");

    // Seconds since 1970-01-01 08:00 UTC.
    const auto unix = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
    // The two clock readings are taken at different moments and in whole seconds, so they may
    // differ slightly.
    EXPECT_NEAR(static_cast<double>(CrossPromotion::timeBaseNow()), static_cast<double>(unix - 8 * 3600), 2.0);
}

TEST_F(CrossPromotionTest, DocumentSettingsDecideWhichSessionsShowAnOffer) {
    // Every second session from the third on.
    server_.setDocument("<doc><crossPromotion frequency=\"2\" start=\"3\" reset=\"1\">" + server_.gameSlot("a") +
                        server_.gameSlot("b") + "</crossPromotion></doc>");
    std::vector<std::string> shown;
    for (int i = 0; i < 7; ++i) {
        clock_ += 600;
        shown.push_back(shownLink(run()));
    }
    // Counting runs from 0 as i does, an offer needs i >= 3 and an even distance from 3: runs 3
    // and 5 show a and b. The rotation moves on only when something is offered, or b would have
    // been skipped.
    const std::vector<std::string> expected{"(nothing)", "(nothing)", "(nothing)", "https://store.example/a",
                                            "(nothing)", "https://store.example/b", "(nothing)"};
    EXPECT_EQ(shown, expected);
}

TEST_F(CrossPromotionTest, GamesAlreadyInstalledAreLeftOut) {
    platform_ = CrossPromotion::PLATFORM::ANDROID;
    services_.installed = {"com.studio.a", "com.studio.c"};
    server_.setDocument("<crossPromotion>" + server_.gameSlot("a", "packageName=\"com.studio.a\"") +
                        server_.gameSlot("b", "packageName=\"com.studio.b\"") +
                        server_.gameSlot("c", "packageName=\"com.studio.c\"") + "</crossPromotion>");
    run(); // the first session offers nothing
    CrossPromotion& cp = run();
    // Installed games are dropped from the units themselves, so the rotation runs over what is
    // left.
    EXPECT_EQ(unitLinks(cp), std::vector<std::string>{"https://store.example/b"});
    EXPECT_EQ(shownLink(cp), "https://store.example/b");
    EXPECT_EQ(server_.requestsFor("/img/a"), 0) << "no picture is fetched for an installed game";

    services_.installed.insert("com.studio.b");
    // This run replaces the engine, so cp must not be used from here on.
    CrossPromotion& none = run();
    EXPECT_TRUE(none.units.empty());
    EXPECT_EQ(none.popupAd, nullptr);
}

TEST_F(CrossPromotionTest, BadAnswersAndHostileDocumentsEndInNoOffer) {
    // An empty picture function makes the server send its real PNG, so in those rows the fault
    // lies in the document or the path alone.
    struct Case {
        const char* what;
        std::string path;
        std::string document;
        std::function<twtest::Reply(const std::string&)> picture;
    };
    const std::string png = server_.png();
    std::string giant = png;
    // The width sits at offset 16, after the 8-byte signature and the 4-byte length and 4-byte
    // type of the header chunk, highest byte first.
    giant[16] = 0x00, giant[17] = 0x01, giant[18] = 0x00, giant[19] = 0x00; // IHDR width 65536
    const std::vector<Case> cases = {
        {"a server that never answers", "/slow", threeGames(), nullptr},
        {"a body past the size limit", "/huge", threeGames(), nullptr},
        {"a document that is not XML", "/promo", "<crossPromotion><slot url=", nullptr},
        {"no crossPromotion element", "/promo", "<promo>" + server_.gameSlot("a") + "</promo>", nullptr},
        {"a setting that is not a number", "/promo",
         "<crossPromotion frequency=\"1; rm -rf\">" + server_.gameSlot("a") + "</crossPromotion>", nullptr},
        {"a link that is not a web address", "/promo",
         "<crossPromotion>" + slot("javascript:alert(1)", server_.url("/img/a.png")) +
             slot("file:///etc/passwd", server_.url("/img/b.png")) +
             slot("https://store.example/x&quot; --new-window", server_.url("/img/c.png")) + "</crossPromotion>",
         nullptr},
        {"a picture address that is not a web address", "/promo",
         "<crossPromotion>" + slot("https://store.example/a", "file:///etc/hostname") + "</crossPromotion>", nullptr},
        {"a slot without its picture", "/promo", "<crossPromotion><slot url=\"https://store.example/a\"/></crossPromotion>",
         nullptr},
        {"a picture that is not a picture", "/promo", threeGames(),
         [](const std::string&) { return twtest::replyWith(200, "<html>not a png</html>"); }},
        {"a picture whose header claims a giant size", "/promo", threeGames(),
         [giant](const std::string&) { return twtest::replyWith(200, giant); }},
        {"a picture that fails", "/promo", threeGames(),
         [](const std::string&) { return twtest::replyWith(404, "gone"); }},
        {"a picture that never comes", "/promo", threeGames(), [](const std::string&) { return twtest::stall(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.setDocument(c.document);
        // Assigned for every row, empty ones included, so that no override carries over from the
        // row before.
        server_.pictureOverride = c.picture;
        startEngine();
        // Without this the rows would be first sessions, which show nothing anyway, and the test
        // would pass whatever the component did with the answers.
        engine().prefs().setInt(tw::progress::CROSS_PROMOTION_SESSION_NUMBER, 1); // a session that offers
        engine().prefs().save();
        CrossPromotion& cp = run(c.path);
        EXPECT_EQ(shownLink(cp), "(nothing)");
        EXPECT_GE(engine().frameCount(), 2u) << "frames ran on while the answer was awaited";
        for (const auto& u : cp.units) {
            EXPECT_TRUE(u->url.rfind("https://", 0) == 0) << u->url;
            EXPECT_EQ(u->image, nullptr);
        }
    }
}

TEST_F(CrossPromotionTest, WithNoAddressNothingIsAskedAndTheStudioLinkIsTheConfiguredOne) {
    tw::ConfigFile cfg = tw::ConfigFile::parse("studio.url = https://studio.example\n"
                                               "studio.androidStoreUrl = https://play.example/dev?id=Studio\n"
                                               "crossPromotion.url = ftp://promo.example/\n",
                                               "settings.cfg");
    // The steps of run are done by hand here, because run would set the server's address.
    startEngine();
    CrossPromotion& cp = engine().world().createObject("CrossPromotion")->addComponent<CrossPromotion>();
    cp.configure(cfg);
    EXPECT_EQ(cp.crossPromotionConfigFileURL, "") << "only http(s) is taken";
    // Gives the component a few frames in which a request could have started.
    frames(3);
    EXPECT_FALSE(cp.documentPending());
    EXPECT_EQ(cp.moreVornaleURL, "https://studio.example");
    cp.OpenMoreVornale();
    EXPECT_EQ(openedUrl(), "https://studio.example");
    EXPECT_EQ(server_.server.connections(), 0);

    // On an Android phone the store page is the one.
    startEngine();
    CrossPromotion& phone = engine().world().createObject("CrossPromotion")->addComponent<CrossPromotion>();
    phone.configure(cfg);
    // Set before the first frame, after which the link is expected to have been chosen for the
    // platform.
    phone.platform = CrossPromotion::PLATFORM::ANDROID;
    frames(1);
    EXPECT_EQ(phone.moreVornaleURL, "https://play.example/dev?id=Studio");
}

TEST_F(CrossPromotionTest, ASecondCopyStandsAsideAndTheFirstKeepsItsSession) {
    server_.setDocument(threeGames());
    CrossPromotion& first = run();
    eng::Object* again = engine().world().createObject("CrossPromotion");
    again->addComponent<CrossPromotion>();
    frames(2);
    EXPECT_EQ(CrossPromotion::instance, &first);
    // Had the second copy counted a session too, the number would be 2.
    EXPECT_EQ(engine().prefs().getInt(tw::progress::CROSS_PROMOTION_SESSION_NUMBER), 1) << "counted once";
}

TEST(AdUnitPicture, OnlyAModestPngIsDecoded) {
    twtest::ScratchDir dir("adunit");
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    const std::string png = pngBytes(3, 2, dir.path());
    // 16 is the longest side accepted; the picture is 3 by 2.
    ASSERT_TRUE(AdUnit::decodePng(png, 16, w, h, rgba));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    ASSERT_EQ(rgba.size(), 3u * 2 * 4);
    // Pixels come out as red, green, blue, alpha: 200 is the red that pngBytes fills with and 255
    // its full alpha.
    EXPECT_EQ(rgba[0], 200);
    EXPECT_EQ(rgba[3], 255);

    // The height of 2 still fits the limit, so it is the width of 3 that is refused.
    EXPECT_FALSE(AdUnit::decodePng(png, 2, w, h, rgba)) << "wider than allowed";
    // Signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes end inside the next chunk's
    // length and type.
    EXPECT_FALSE(AdUnit::decodePng(png.substr(0, 40), 16, w, h, rgba)) << "cut short";
    EXPECT_FALSE(AdUnit::decodePng("GIF89a" + png, 16, w, h, rgba));
    std::string zero = png;
    zero[16] = zero[17] = zero[18] = zero[19] = 0;
    EXPECT_FALSE(AdUnit::decodePng(zero, 16, w, h, rgba)) << "no width";
    // A chunk after the header that claims nearly 2 GiB: the decoder would read and checksum it all.
    std::string huge = png;
    // Offset 33 is just past the header chunk. The first four bytes are read as the length,
    // 0x789c63f8 = 2023515128, and tRNS as the type; the explicit 8 fixes how many bytes go in.
    huge.insert(33, std::string("\x78\x9c\x63\xf8tRNS", 8));
    EXPECT_FALSE(AdUnit::decodePng(huge, 16, w, h, rgba)) << "a chunk longer than the file";
    // The closing IEND chunk has no data, so it is exactly 12 bytes: length, type and checksum.
    EXPECT_FALSE(AdUnit::decodePng(png.substr(0, png.size() - 12), 16, w, h, rgba)) << "no IEND";
}

} // namespace
