/*
 * Tests the object tree without an engine, stepping a World by hand through runUpdate(),
 * runFixedUpdate() and flushDestroyed(). The transform tests compare positions worked out on
 * paper. The lifecycle tests attach components that write their calls to a shared Journal and
 * compare the whole list, so a missing, extra or reordered call fails. The Journal is declared
 * before the World, so it is still alive when the World destroys the components that write to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

using eng::Object;
using eng::Vec2;
using eng::Vec3;
using eng::World;

namespace {

// Writes every lifecycle call into a shared journal.
struct Journal {
    std::vector<std::string> lines;
};

// Holds the journal by reference, so the journal must outlive the component. The id tells apart
// the entries of several probes in one list.
class Probe : public eng::Component {
public:
    Probe(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
    void awake() override { j_.lines.push_back(id_ + ".awake"); }
    void onEnable() override { j_.lines.push_back(id_ + ".enable"); }
    void onDisable() override { j_.lines.push_back(id_ + ".disable"); }
    void start() override { j_.lines.push_back(id_ + ".start"); }
    void update() override { j_.lines.push_back(id_ + ".update"); }
    void fixedUpdate() override { j_.lines.push_back(id_ + ".fixed"); }
    void onDestroy() override { j_.lines.push_back(id_ + ".destroy"); }

private:
    Journal& j_;
    std::string id_;
};

// The tolerance absorbs float rounding from rotations. A failure is reported at the lines in here,
// not at the caller's line.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

} // namespace

TEST(SceneGraphTransform, ComposesThroughParentsWithRotationScaleAndMirror) {
    World w;
    Object* level = w.createObject("level");
    level->setLocalPosition({100, 0, 0});
    Object* tile = w.createObject("tile", level);
    tile->setLocalPosition({20, -40, 10});
    expectNear(tile->worldPosition(), {120, -40, 10});

    // A quarter turn of the parent swings the child about the parent's origin.
    level->setLocalRotation(90);
    // A turn by 90 degrees takes (x, y) to (-y, x), so the offset (20, -40) becomes (40, 20), and
    // adding the parent's 100 gives (140, 20).
    expectNear(tile->worldPosition(), {140, 20, 10});
    EXPECT_NEAR(tile->worldRotation(), 90, 1e-4);

    // Mirroring the parent flips the child's side and reports a negative x scale, not a half turn.
    level->setLocalRotation(0);
    level->setLocalScale({-1, 1, 1});
    // The mirror turns the offset 20 into -20, hence 100 - 20 = 80.
    expectNear(tile->worldPosition(), {80, -40, 10});
    EXPECT_NEAR(tile->worldScale().x, -1, 1e-5);
    EXPECT_NEAR(tile->worldRotation(), 0, 1e-4);

    // A mirrored child of a scaled parent.
    level->setLocalScale({2, 2, 1});
    tile->setLocalScale({-1, 1, 1});
    EXPECT_NEAR(tile->worldScale().x, -2, 1e-5);
    EXPECT_NEAR(tile->worldScale().y, 2, 1e-5);
    // The tile's own mirror comes first: 5 becomes -5, its position adds 20, the parent's scale
    // doubles 15 to 30, and the parent's position makes it 130.
    Vec2 p = tile->transformPoint({5, 0});
    EXPECT_NEAR(p.x, 100 + 40 - 10, 1e-4);
    Vec2 back = tile->inverseTransformPoint(p);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST(SceneGraphTransform, WorldPositionSetterAndReparentingKeepWorldPlace) {
    World w;
    Object* a = w.createObject("a");
    a->setLocalPosition({10, 10, 5});
    a->setLocalRotation(180);
    Object* b = w.createObject("b");
    b->setWorldPosition({30, 40, 7});
    // Passing true keeps the world place, so the local position is recomputed. The offset from the
    // parent is (20, 30, 2), and undoing its half turn gives (-20, -30, 2).
    b->setParent(a, true);
    expectNear(b->worldPosition(), {30, 40, 7});
    expectNear(b->localPosition(), {-20, -30, 2});
    // Only the parent is moved after this, so any growth of the child's version has to come down
    // from it.
    std::uint64_t before = b->transformVersion();
    a->translate({1, 0, 0});
    EXPECT_GT(b->transformVersion(), before) << "moving a parent must mark the children as moved";
}

TEST(SceneGraphActive, InactiveParentStopsCallsAndReenableCallsOnEnableAgain) {
    Journal j;
    World w;
    Object* parent = w.createObject("p");
    Object* child = w.createObject("c", parent);
    child->addComponent<Probe>(j, "c");
    // Outside a batch, adding a component wakes and enables it at once; those entries are dropped
    // here.
    j.lines.clear();

    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    w.runUpdate();
    w.runFixedUpdate();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.disable"}));

    j.lines.clear();
    // Switching the child off first means that waking the parent must not enable it. Both flags
    // have to be on before a call arrives.
    child->setActive(false);
    parent->setActive(true);
    EXPECT_TRUE(j.lines.empty()) << "the child is still inactive itself";
    child->setActive(true);
    w.runUpdate();
    // The start call was still owed, because the earlier passes ran while the child was inactive.
    // It comes right before the first update.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.enable", "c.start", "c.update"}));
}

TEST(SceneGraphLifecycle, BatchAwakesEverythingBeforeAnyEnable) {
    Journal j;
    World w;
    {
        // The held-back calls run when this object goes out of scope, so the block's closing brace
        // is what triggers them.
        World::Batch batch(w);
        Object* a = w.createObject("a");
        a->addComponent<Probe>(j, "a");
        Object* b = w.createObject("b", a);
        b->addComponent<Probe>(j, "b");
        Object* hidden = w.createObject("h");
        hidden->setActive(false);
        hidden->addComponent<Probe>(j, "h");
        EXPECT_TRUE(j.lines.empty()) << "nothing runs until the batch ends";
    }
    // The inactive "h" is awakened with the others but gets no enable call.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "b.awake", "h.awake", "a.enable", "b.enable"}));
    j.lines.clear();
    w.runFixedUpdate();
    w.runUpdate();
    // Each component starts just before its own first call, whichever pass that is. So "b.start"
    // comes after "a.fixed", and the update pass has no starts left to make.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.start", "a.fixed", "b.start", "b.fixed", "a.update",
                                                 "b.update"}));
}

TEST(SceneGraphLifecycle, TemplatesBuildFreshTreesAndUnknownNamesGiveNothing) {
    Journal j;
    World w;
    // The world keeps this recipe and runs it on every instantiate(), so the captured journal has
    // to live that long.
    w.templates().add("gem", [&](Object& root) {
        root.addComponent<Probe>(j, "gem");
        Object* shine = root.world().createObject("shine", &root);
        shine->setLocalPosition({10, -10, 0});
    });
    Object* parent = w.createObject("level");
    Object* g1 = w.instantiate("gem", parent);
    Object* g2 = w.instantiate("gem", parent);
    ASSERT_TRUE(g1 && g2);
    EXPECT_NE(g1, g2);
    // The recipe sets no name; instantiate() names the root after the template.
    EXPECT_EQ(g1->name, "gem");
    EXPECT_EQ(g1->parent(), parent);
    ASSERT_NE(g1->findChild("shine"), nullptr);
    EXPECT_EQ(g1->findChild("shine")->parent(), g1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"gem.awake", "gem.enable", "gem.awake", "gem.enable"}));
    EXPECT_EQ(w.instantiate("no_such_template", parent), nullptr);

    // Registering a name again replaces the recipe in place.
    w.templates().add("gem", [](Object& root) { root.world().createObject("sparkle", &root); });
    Object* g3 = w.instantiate("gem", parent);
    ASSERT_NE(g3, nullptr);
    EXPECT_NE(g3->findChild("sparkle"), nullptr);
    EXPECT_EQ(g3->findChild("shine"), nullptr);
    EXPECT_EQ(w.templates().all().size(), 1u);
}

TEST(SceneGraphLifecycle, DestroyIsDeferredToTheFlushAndTakesChildren) {
    Journal j;
    World w;
    Object* a = w.createObject("a");
    a->addComponent<Probe>(j, "a");
    Object* b = w.createObject("b", a);
    b->addComponent<Probe>(j, "b");
    Object* other = w.createObject("other");
    other->addComponent<Probe>(j, "o");
    j.lines.clear();

    // This only marks the object and its children. Both still count until flushDestroyed(), but
    // are already left out of the update passes.
    a->destroy();
    EXPECT_EQ(w.objectCount(), 3u) << "still there until the end of the frame";
    EXPECT_TRUE(b->isDestroyed());
    w.runUpdate();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o.start", "o.update"})) << "destroyed objects get no more calls";
    j.lines.clear();
    w.flushDestroyed();
    // All disable calls come before the first destroy call, parent before child in both rounds.
    // Neither probe was ever started, and both still get onDestroy().
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.disable", "b.disable", "a.destroy", "b.destroy"}));
    EXPECT_EQ(w.objectCount(), 1u);
    EXPECT_EQ(w.roots().size(), 1u);
}

TEST(SceneGraphLifecycle, ClearSceneKeepsMarkedObjects) {
    World w;
    Object* keep = w.createObject("SoundManager");
    keep->keepAcrossLoads();
    w.createObject("level");
    w.createObject("camera");
    // No flushDestroyed() follows, so the unmarked objects must be gone when this call returns.
    w.clearScene();
    ASSERT_EQ(w.roots().size(), 1u);
    EXPECT_EQ(w.roots()[0], keep);
}

TEST(SceneGraphLifecycle, ComponentsCreatedDuringAPassStartNextPass) {
    Journal j;
    World w;
    struct Spawner : eng::Component {
        Journal* j;
        bool done = false;
        void update() override {
            if (done) return;
            // Without this flag every update would add another probe, and the second pass would
            // log more than one.
            done = true;
            object().addComponent<Probe>(*j, "late");
        }
    };
    Object* o = w.createObject("o");
    o->addComponent<Spawner>().j = &j;
    w.runUpdate();
    // The new component is awakened and enabled at once, but the pass already under way neither
    // starts nor updates it.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.awake", "late.enable"}));
    j.lines.clear();
    w.runUpdate();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.start", "late.update"}));
}

TEST(SceneGraphLifecycle, FreeingFromTheMiddleKeepsEveryListInOrder) {
    // Storage is swapped out of place; the order things update in and roots are walked in is not.
    Journal j;
    World w;
    std::vector<Object*> objs;
    for (int i = 0; i < 8; ++i) {
        objs.push_back(w.createObject("r" + std::to_string(i)));
        objs.back()->addComponent<Probe>(j, std::to_string(i));
        w.createObject("child", objs.back());
    }
    for (int round = 0; round < 2; ++round) {  // the second round frees objects that were swapped
        // The first round destroys r1, r4 and r6, the second r2, r5 and r7. No index repeats,
        // which matters because objs keeps the pointers to freed objects.
        for (int i : {1, 4, 6}) objs[i + round]->destroy();
        w.flushDestroyed();
    }
    Object* late = w.createObject("late");
    late->addComponent<Probe>(j, "late");
    j.lines.clear();
    w.runFixedUpdate();
    std::vector<std::string> names;
    for (Object* r : w.roots()) names.push_back(r->name);
    EXPECT_EQ(names, (std::vector<std::string>{"r0", "r3", "late"}));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"0.start", "0.fixed", "3.start", "3.fixed", "late.start", "late.fixed"}));
    // r0 and r3 with a child each make four, and "late" is the fifth.
    EXPECT_EQ(w.objectCount(), 5u);
}

TEST(SceneGraphLifecycle, DestroyingFromOnDestroyFreesEverythingInMadeOrder) {
    // A dying component that destroys another root and looks the world over while the flush runs;
    // memory goes root by root in the order each subtree was made.
    Journal j;
    struct Dtor : eng::Component {
        Journal* j = nullptr;
        std::string id;
        // Logs from the destructor and not from onDestroy(), so the journal shows when the
        // component is really freed.
        ~Dtor() override { j->lines.push_back(id + ".freed"); }
    };
    struct Chain : eng::Component {
        Object* next = nullptr;
        void onDestroy() override {
            // Marks a second root while the flush is already running, and a single
            // flushDestroyed() call still has to free it.
            next->destroy();
            for (Object* r : object().world().roots()) (void)r->getComponent<Chain>();
            (void)object().world().findRoot("a");
        }
    };
    World w;
    auto tag = [&](Object* o, const char* id) {
        auto& d = o->addComponent<Dtor>();
        d.j = &j;
        d.id = id;
    };
    Object* a = w.createObject("a");
    Object* b = w.createObject("b");
    tag(b, "b");
    Object* a1 = w.createObject("a1", a);
    tag(a, "a");
    tag(a1, "a1");
    a->addComponent<Chain>().next = b;
    a->destroy();
    w.flushDestroyed();
    // "b" was made before "a1", yet "a1" is freed first: the whole subtree of "a" goes before the
    // next root.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.freed", "a1.freed", "b.freed"}));
    EXPECT_TRUE(w.roots().empty());
    EXPECT_EQ(w.objectCount(), 0u);
}
