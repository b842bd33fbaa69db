/*
 * Checks how an achievement becomes a report to the services component. The identifiers sit in one
 * static list indexed by the enumeration; report looks up the entry and passes it on, and
 * configure replaces entries from the settings. Because the list is shared, the tests that rewrite
 * it begin with a DeploymentValuesGuard, and a RecordingComponent captures what is sent.
 */
#include "game/services/Achievements.h"

#include "platform/ConfigFile.h"
#include "tests/game/services/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace services_test;
using tw::Achievements;

TEST(Achievements, EachAchievementReportsItsOwnIdentifier) {
    DeploymentValuesGuard guard;
    Achievements::achievements = Achievements::placeholderIdentifiers();
    // Every placeholder is distinct and as long as a real identifier.
    std::set<std::string> distinct(Achievements::achievements.begin(), Achievements::achievements.end());
    // A set drops duplicates, so a size equal to COUNT means that no two placeholders match.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(Achievements::COUNT));
    for (const auto& id : Achievements::achievements)
        EXPECT_EQ(id.size(), 18u) << id;

    // Each entry now carries its own index, so a report that looked up the wrong one would show it
    // in its argument.
    for (int i = 0; i < Achievements::COUNT; ++i)
        Achievements::achievements[i] = "ID-" + std::to_string(i);
    // The numbers are written out instead of computed from the enumeration, so moving an
    // enumerator fails here: COLLECT_ALL_GEMS has to stay at index 3.
    const struct {
        Achievements::ACHIEVEMENTS id;
        const char* expected;
    } rows[] = {
        {Achievements::COMPLETE_THE_GAME, "ID-0"},       {Achievements::COLLECT_50_PERCENT_GEMS, "ID-1"},
        {Achievements::COLLECT_80_PERCENT_GEMS, "ID-2"}, {Achievements::COLLECT_ALL_GEMS, "ID-3"},
        {Achievements::SNIFF_YOUR_BUTT, "ID-4"},         {Achievements::GO_THROUGH_4_PIPES, "ID-5"},
        {Achievements::MAKE_40_TURNS, "ID-6"},           {Achievements::UNLOCK_ALL_DOGHOUSES, "ID-7"},
        {Achievements::REACH_DOGHOUSE_5, "ID-8"},        {Achievements::REACH_DOGHOUSE_10, "ID-9"},
        {Achievements::REACH_DOGHOUSE_20, "ID-10"},      {Achievements::REACH_DOGHOUSE_30, "ID-11"},
        {Achievements::REACH_DOGHOUSE_40, "ID-12"},      {Achievements::REACH_DOGHOUSE_50, "ID-13"},
        {Achievements::SINGLE_LIFE_COMPLETION, "ID-14"},
    };
    RecordingComponent component;
    for (const auto& row : rows)
        Achievements::report(row.id);
    // Stops the test on a missing call, since the loop below indexes calls by row.
    ASSERT_EQ(component.calls.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(component.calls[i].method, "reportAchievement");
        EXPECT_EQ(component.calls[i].args, tw::ServicesArgs{std::string(rows[i].expected)});
    }
}

TEST(Achievements, AnIdOutsideTheEnumerationIsDropped) {
    RecordingComponent component;
    LogCapture log;
    // COUNT is the first value past the list and -1 the last one before it, so both bounds are
    // tried.
    Achievements::report(static_cast<Achievements::ACHIEVEMENTS>(Achievements::COUNT));
    Achievements::report(static_cast<Achievements::ACHIEVEMENTS>(-1));
    EXPECT_TRUE(component.calls.empty());
    EXPECT_EQ(log.count("does not exist"), 2u);
}

TEST(Achievements, TheSettingsReplaceWellFormedIdentifiersOnly) {
    DeploymentValuesGuard guard;
    Achievements::achievements = Achievements::placeholderIdentifiers();
    // One good line, one whose value has spaces and a semicolon, and one that names no
    // achievement.
    const tw::ConfigFile cfg = tw::ConfigFile::parse("achievement.COLLECT_ALL_GEMS = CgkIqrstuvwxyzABCD\n"
                                                     "achievement.SNIFF_YOUR_BUTT = bad id; rm -rf\n"
                                                     "achievement.NOT_ONE_OF_OURS = CgkIzzzzzzzzzzzzzz\n",
                                                     "services.cfg");
    LogCapture log;
    Achievements::configure(cfg);
    const auto placeholders = Achievements::placeholderIdentifiers();
    // The whole list is compared, so a rejected line must leave its own entry and its neighbours
    // at their placeholders.
    for (int i = 0; i < Achievements::COUNT; ++i)
        EXPECT_EQ(Achievements::achievements[i],
                  i == Achievements::COLLECT_ALL_GEMS ? "CgkIqrstuvwxyzABCD" : placeholders[i]);
    EXPECT_TRUE(log.contains("services.cfg:2: achievement.SNIFF_YOUR_BUTT is not an identifier"));

    RecordingComponent component;
    // The replaced entry is what gets sent, so report reads the list when it is called.
    Achievements::report(Achievements::COLLECT_ALL_GEMS);
    ASSERT_EQ(component.calls.size(), 1u);
    EXPECT_EQ(component.calls[0].args, tw::ServicesArgs{std::string("CgkIqrstuvwxyzABCD")});
}
