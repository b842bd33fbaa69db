/*
 * Checks both directions of platform services traffic: calls going out through the static
 * ServicesRegistry to the installed component, and messages coming in through ServicesInbox to
 * listeners found by object name. The inbox cases pass frame numbers to post and deliver by hand,
 * so no engine frame has to run. Since the registry is shared by the whole process, its test
 * removes its component before that local object goes away.
 */
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "platform/ServicesInbox.h"
#include "platform/ServicesRegistry.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

using namespace platform_test;
using tw::ServicesArgs;
using tw::ServicesInbox;
using tw::ServicesRegistry;

namespace {

// Counts both kinds of call together and answers queries with a value the test can set.
struct CountingComponent : tw::ServicesComponent {
    int calls = 0;
    bool answer = true;
    void call(const std::string&, const std::string&, const ServicesArgs&) override { ++calls; }
    bool callBool(const std::string&, const std::string&, const ServicesArgs&) override {
        ++calls;
        return answer;
    }
};

} // namespace

TEST(ServicesRegistry, WithoutAComponentCallsAreDroppedAndLoggedOnceUntilTheNextInstall) {
    CountingComponent a, b;
    // Installing and removing first re-arms the log message, which an earlier test in the same
    // process may already have used up.
    ServicesRegistry::install(&a);
    ServicesRegistry::remove(&a);
    LogCapture log;
    ServicesRegistry::call("c", "first", {});
    EXPECT_FALSE(ServicesRegistry::callBool("c", "second", {}));
    ServicesRegistry::call("c", "third", {});
    // Three calls were dropped but only the first is logged, so the message names 'first'.
    EXPECT_EQ(log.count("no platform services component"), 1u);
    EXPECT_TRUE(log.contains("'first'"));

    ServicesRegistry::install(&a);
    ServicesRegistry::call("c", "m", {});
    EXPECT_TRUE(ServicesRegistry::callBool("c", "q", {}));
    // Only the two calls made while installed count; the three dropped ones are not replayed on
    // install.
    EXPECT_EQ(a.calls, 2);
    ServicesRegistry::remove(&b); // not the installed one: stays plugged in
    EXPECT_EQ(ServicesRegistry::installed(), &a);
    ServicesRegistry::remove(&a);
    ServicesRegistry::call("c", "again", {});
    EXPECT_EQ(log.count("no platform services component"), 2u);
}

class ServicesInboxTest : public testing::Test {
protected:
    // Declared before the engine because the engine is built with a path inside it, and members
    // are destroyed in reverse order, so the folder outlives the engine.
    ScratchDir dir;
    eng::Engine engine{headlessConfig(dir / "prefs")};
    ServicesInbox inbox;

    RecordingListener& listenerOn(eng::Object* o, std::vector<std::string> methods = {"Ping"}) {
        auto& l = o->addComponent<RecordingListener>();
        l.accepted = std::move(methods);
        return l;
    }
};

TEST_F(ServicesInboxTest, DeliversOnlyMessagesFromEarlierFramesInPostingOrder) {
    auto& l = listenerOn(engine.world().createObject("Target"), {"A", "B"});
    inbox.post("Target", "A", "1", 5);
    inbox.post("Target", "B", "2", 5);
    inbox.post("Target", "A", "3", 6);
    // Delivery in frame 5 leaves messages posted in frame 5 alone; frame 6 takes those two but not
    // the one posted in 6.
    EXPECT_EQ(inbox.deliver(engine.world(), 5), 0);
    EXPECT_EQ(inbox.deliver(engine.world(), 6), 2);
    ASSERT_EQ(l.received.size(), 2u);
    // Joining the fields checks the order and the pairing of method and argument at once.
    EXPECT_EQ(l.received[0].method + l.received[0].argument + l.received[1].method + l.received[1].argument,
              "A1B2");
    EXPECT_EQ(inbox.deliver(engine.world(), 7), 1);
    EXPECT_EQ(inbox.pending(), 0u);
}

TEST_F(ServicesInboxTest, FindsTheListenerByNameAnywhereButOnlyWhereItIsActive) {
    auto& w = engine.world();
    eng::Object* scene = w.createObject("Scene");
    eng::Object* hidden = w.createObject("Hidden", scene);
    auto& inactive = listenerOn(w.createObject("Target", hidden));
    // The object "Target" below is not switched off itself; its inactive parent is enough to rule
    // its listener out.
    hidden->setActive(false);
    w.createObject("Target", scene); // the right name but no listener on it
    auto& nested = listenerOn(w.createObject("Target", w.createObject("Deeper", scene)));

    inbox.post("Target", "Ping", "", 0);
    EXPECT_EQ(inbox.deliver(w, 1), 1);
    EXPECT_TRUE(inactive.received.empty());
    EXPECT_EQ(nested.received.size(), 1u);
}

TEST_F(ServicesInboxTest, AMissingListenerOrAnUnknownMethodIsLoggedAndDropped) {
    auto& l = listenerOn(engine.world().createObject("Target"));
    LogCapture log;
    inbox.post("Nobody", "Ping", "", 0);
    inbox.post("Target", "Delete", "", 0);
    // The result counts messages a listener accepted, so two dropped ones give 0. They also leave
    // the queue and are not tried again.
    EXPECT_EQ(inbox.deliver(engine.world(), 1), 0);
    EXPECT_TRUE(l.received.empty());
    EXPECT_TRUE(log.contains("no listener 'Nobody'"));
    EXPECT_TRUE(log.contains("has no method Delete"));
    EXPECT_EQ(inbox.pending(), 0u);
}

namespace {
// Answers every message by posting another one, as a listener calling out again would.
struct Echo : eng::Component, tw::ServicesListener {
    ServicesInbox* inbox = nullptr;
    int got = 0;
    bool receiveServicesMessage(const std::string&, const std::string&) override {
        ++got;
        // Stamped with the frame being delivered in the first round, so it is not yet from an
        // earlier frame.
        inbox->post("Echo", "Ping", "", 3);
        return true;
    }
};
} // namespace

TEST_F(ServicesInboxTest, AMessagePostedWhileDeliveringWaitsForTheNextFrame) {
    auto& e = engine.world().createObject("Echo")->addComponent<Echo>();
    e.inbox = &inbox;
    inbox.post("Echo", "Ping", "", 2);
    EXPECT_EQ(inbox.deliver(engine.world(), 3), 1);
    EXPECT_EQ(e.got, 1);
    EXPECT_EQ(inbox.pending(), 1u);
    // In this round the reply is again stamped 3, which is earlier than 4, yet it is not delivered
    // at once. Without that, a listener that answers every message would keep deliver() running
    // forever.
    EXPECT_EQ(inbox.deliver(engine.world(), 4), 1);
    EXPECT_EQ(e.got, 2);
}
