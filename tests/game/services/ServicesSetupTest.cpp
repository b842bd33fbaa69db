/*
 * Checks how installing the services takes deployment values from a settings file and overrides,
 * and how calls and answers then travel. Each setup test writes services.cfg into a scratch
 * folder, builds an engine on it and installs. The results are read from the static values, the
 * registry and the world's root objects. Answers come back through a ServicesRoute, which the last
 * test exercises alone.
 */
#include "game/services/ServicesSetup.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/services/IcentivizedAdListener.h"
#include "game/services/ServicesRoute.h"
#include "platform/DesktopServices.h"
#include "tests/game/services/ServicesTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace services_test;
using tw::GameServices;
using tw::ServicesSetup;

namespace {

// Writes the settings file before the configuration is handed out, so it is there when the engine
// is built. The unnamed stream closes at the end of its statement, which puts the text on disk.
// The scratch folder replaces the list of data folders.
eng::EngineConfig withData(const ScratchDir& dir, const std::string& servicesCfg) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "services.cfg") << servicesCfg;
    auto cfg = headlessConfig(dir / "prefs");
    cfg.dataDirs = {dir / "data"};
    return cfg;
}

} // namespace

TEST(ServicesSetup, TakesTheDeploymentValuesFromTheSettingsFileAndTheCommandLine) {
    // The guard copies the static values when it is made, so it must stand before install changes
    // them.
    DeploymentValuesGuard guard;
    ScratchDir dir;
    eng::Engine engine(withData(dir, "achievement.COMPLETE_THE_GAME = CgkIcompletethe01\n"
                                     "analytics.trackingId = UA-7654321-2\n"
                                     "desktop.videoAvailable = 1\n"));
    ServicesSetup::install(engine, {{"desktop.videoAvailable", "0"}});
    EXPECT_EQ(tw::Achievements::achievements[tw::Achievements::COMPLETE_THE_GAME], "CgkIcompletethe01");
    EXPECT_EQ(GameServices::analyticsTrackingId, "UA-7654321-2");
    EXPECT_FALSE(GameServices::IsVideoAdAvailable()); // the command line wins

    // The services and the listener are kept singletons: a second install adds nothing.
    auto* component = tw::ServicesRegistry::installed();
    ASSERT_NE(component, nullptr);
    // Installed with no overrides this time; the same component must remain, and the counts below
    // must not grow.
    ServicesSetup::install(engine, {});
    EXPECT_EQ(tw::ServicesRegistry::installed(), component);
    int listeners = 0, services = 0;
    for (auto* root : engine.world().roots()) {
        const bool ours =
            root->getComponent<tw::IcentivizedAdListener>() || root->getComponent<tw::DesktopServices>();
        listeners += root->getComponent<tw::IcentivizedAdListener>() != nullptr;
        services += root->getComponent<tw::DesktopServices>() != nullptr;
        // Objects that are not ours pass through the first half of the condition; ours must be
        // marked as kept.
        EXPECT_TRUE(!ours || root->isKept()) << root->name;
    }
    EXPECT_EQ(listeners, 1);
    EXPECT_EQ(services, 1);
}

TEST(ServicesSetup, AReportedAchievementIsKeptBesideThePreferencesUnderItsIdentifier) {
    DeploymentValuesGuard guard;
    ScratchDir dir;
    eng::Engine engine(withData(dir, "achievement.SNIFF_YOUR_BUTT = CgkIsniffyourbutt\n"));
    ServicesSetup::install(engine, {});
    // Reported twice on purpose: the list below must hold the identifier once, and as the
    // configured text rather than the enum name.
    tw::Achievements::report(tw::Achievements::SNIFF_YOUR_BUTT);
    tw::Achievements::report(tw::Achievements::SNIFF_YOUR_BUTT);
    // The registry hands out the general component type, while the list of achievements belongs to
    // the desktop one.
    auto* desktop = dynamic_cast<tw::DesktopServices*>(tw::ServicesRegistry::installed());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->achievements(), std::vector<std::string>{"CgkIsniffyourbutt"});
    EXPECT_TRUE(fs::exists(dir / "prefs" / "achievements.dat"));
}

TEST(ServicesSetup, AConfirmedExitDialogReachesTheTitleScreensQuit) {
    for (bool confirms : {true, false}) {
        SCOPED_TRACE(confirms);
        ScratchDir dir;
        eng::Engine engine(
            withData(dir, std::string("desktop.headlessExitConfirms = ") + (confirms ? "1" : "0")));
        ServicesSetup::install(engine, {});
        std::vector<std::string> quits;
        // A bare object with the title screen's name and a route on it is enough to receive the
        // answer; no title scene is loaded.
        engine.world()
            .createObject(tw::ServicesRoute::TITLE_SCREEN)
            ->addComponent<tw::ServicesRoute>()
            .on("Quit", [&](const std::string& msg) {
                quits.push_back(msg);
                // This handler is what asks the engine to quit, so quitRequested below shows that
                // the message arrived.
                engine.quit();
            });
        GameServices::ShowExitConfirm();
        // The answer does not come inside the call itself. It arrives within the three frames run
        // next, and only when the dialog is set to confirm.
        EXPECT_TRUE(quits.empty());
        for (int i = 0; i < 3; ++i)
            engine.runFrame();
        EXPECT_EQ(quits.size(), confirms ? 1u : 0u);
        EXPECT_EQ(engine.quitRequested(), confirms);
    }
}

TEST(ServicesRoute, ReachesOnlyTheMethodsItWasGiven) {
    ScratchDir dir;
    eng::Engine engine(headlessConfig(dir / "prefs"));
    int quits = 0;
    auto& route = engine.world().createObject("TitleScreen")->addComponent<tw::ServicesRoute>();
    route.on("Quit", [&](const std::string&) { ++quits; });
    // Neither name was registered: "quit" differs in case from "Quit", and "Destroy" was never
    // given. Both are refused without running the handler, so the count ends at 1.
    EXPECT_FALSE(route.receiveServicesMessage("quit", ""));
    EXPECT_FALSE(route.receiveServicesMessage("Destroy", ""));
    EXPECT_TRUE(route.receiveServicesMessage("Quit", "ignored"));
    EXPECT_EQ(quits, 1);
}
