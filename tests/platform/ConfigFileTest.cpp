/*
 * Tests how lines of key = value text become a ConfigFile and what its typed getters return for
 * bad values. Entries come in through parse(), load(), set() and apply(), and are then read back
 * by key. LogCapture collects the warnings about refused input, so it has to exist before the call
 * whose messages a test checks.
 */
#include "platform/ConfigFile.h"

#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform_test;
using tw::ConfigFile;

TEST(ConfigFile, ReadsKeyValueLinesAndSkipsTheRestWithTheLineNamed) {
    LogCapture log;
    const ConfigFile cfg = ConfigFile::parse("# deployment\n"
                                             "  achievement.A =  CgkI123  \r\n"
                                             "\n"
                                             "empty.value =\n"
                                             "no equals sign\n"
                                             "= no key\n"
                                             "with.equals = a=b\n"
                                             "achievement.A = later wins\n"
                                             "ctl = bell\x07\n",
                                             "services.cfg");
    EXPECT_EQ(cfg.getString("achievement.A", ""), "later wins");
    EXPECT_EQ(cfg.getString("with.equals", ""), "a=b");
    ASSERT_NE(cfg.find("empty.value"), nullptr);
    EXPECT_EQ(*cfg.find("empty.value"), "");
    EXPECT_EQ(cfg.find("ctl"), nullptr);
    EXPECT_EQ(cfg.find("missing"), nullptr);
    for (const char* where : {"services.cfg:5:", "services.cfg:6:", "services.cfg:9:"})
        EXPECT_TRUE(log.contains(where)) << where;
    EXPECT_EQ(log.count("services.cfg:"), 3u);
}

// The bool default is true, so only the false rows, 0 and off, prove that a value was read.
// Numbers out of range are not clamped: 101 gives the default 50 and not 100, and 0 gives 50 and
// not 1.
TEST(ConfigFile, TypedValuesFallBackToTheDefaultOnAnythingMalformed) {
    struct Case {
        const char* value;
        bool asBool;
        std::int64_t asInt; // with a range of 1..100 and a default of 50
    };
    const Case cases[] = {
        {"1", true, 1},     {"0", false, 50},
        {"yes", true, 50},  {"off", false, 50},
        {"100", true, 100}, {"101", true, 50},
        {"-3", true, 50},   {"12abc", true, 50},
        {"", true, 50},     {"99999999999999999999", true, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ConfigFile cfg = ConfigFile::parse({}, "t");
        cfg.set("k", c.value);
        EXPECT_EQ(cfg.getBool("k", true), c.asBool);
        EXPECT_EQ(cfg.getInt("k", 50, 1, 100), c.asInt);
    }
}

TEST(ConfigFile, OverridesWinOverTheFileAndAMissingFileIsEmpty) {
    ScratchDir dir;
    LogCapture log;
    EXPECT_EQ(ConfigFile::load(dir / "absent.cfg").find("a"), nullptr);
    EXPECT_TRUE(log.text().empty());

    writeFile(dir / "s.cfg", "a = file\nb = file\n");
    ConfigFile cfg = ConfigFile::load(dir / "s.cfg");
    cfg.apply({{"b", "command line"}, {"c", "new"}});
    EXPECT_EQ(cfg.getString("a", ""), "file");
    EXPECT_EQ(cfg.getString("b", ""), "command line");
    EXPECT_EQ(cfg.getString("c", ""), "new");

    // The padding takes the file six bytes over the limit, and its valid first line is refused
    // with the rest.
    writeFile(dir / "big.cfg", "a = 1\n" + std::string(ConfigFile::MAX_FILE_SIZE, '#'));
    EXPECT_EQ(ConfigFile::load(dir / "big.cfg").find("a"), nullptr);
    EXPECT_TRUE(log.contains("too large"));
}

TEST(ConfigFile, AWarningNamesWhereTheBadValueCameFromAndOverridesKeepTheFilesRules) {
    ConfigFile cfg = ConfigFile::parse("a = 1\nb = many\n", "settings.cfg");
    LogCapture log;
    // The bad override still replaces the file's 1, so getInt() returns its default 5 and does not
    // fall back to 1.
    cfg.apply({{"a", "lots"}, {"c", "bell\x07"}, {"d\n", "1"}});
    EXPECT_EQ(log.count("--set: a key or value with a control character; ignored"), 2u);
    EXPECT_EQ(cfg.find("c"), nullptr);
    EXPECT_EQ(cfg.getInt("a", 5, 0, 9), 5);
    EXPECT_EQ(cfg.getInt("b", 5, 0, 9), 5);
    EXPECT_TRUE(log.contains("--set: a = \"lots\" is not a whole number"));
    EXPECT_TRUE(log.contains("settings.cfg:2: b = \"many\" is not a whole number"));
    EXPECT_EQ(cfg.originOf("a"), "--set");
    EXPECT_EQ(cfg.originOf("unset"), "settings.cfg");
}

TEST(ConfigFile, AFolderOrFifoUnderTheNameIsIgnoredWithoutWaiting) {
    ScratchDir dir;
    fs::create_directories(dir / "folder.cfg");
    // Opening a FIFO to read normally blocks until a writer comes, and none does here, so a plain
    // open in load() would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.cfg").c_str(), 0644), 0);
    for (const char* name : {"folder.cfg", "fifo.cfg"}) {
        LogCapture log;
        EXPECT_EQ(ConfigFile::load(dir / name).find("a"), nullptr);
        EXPECT_TRUE(log.contains(std::string(name) + ": cannot be read (not a regular file); ignored"))
            << log.text();
    }
}
