// The same generator run gives the same bytes, whatever the number of threads: the build's data
// folder (made with every core) against a fresh single-threaded run into a folder that also holds
// files of an older run.
#include "tests/assetgen/DataFolder.h"
#include "tools/assetgen/Generator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <unistd.h>

namespace tw::assetgen {
namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Generation, IsDeterministicAcrossRunsAndThreadCounts) {
    auto built = test::dataDir();
    auto fresh = std::filesystem::temp_directory_path() / ("tw_assetgen_" + std::to_string(::getpid()));
    std::filesystem::remove_all(fresh);
    // what an older generator left behind must not survive, or the game would load it
    std::filesystem::create_directories(fresh / "atlases");
    std::ofstream(fresh / "atlases" / "retired.atlas") << "# tumblewag atlas 1\n";
    std::filesystem::create_directories(fresh / "sfx");
    std::ofstream(fresh / "sfx" / "retired.wav") << "RIFF";
    Options opt;
    opt.out = fresh;
    opt.jobs = 1;
    opt.quiet = true;
    Report rep = generate(opt);
    EXPECT_EQ(rep.clips, 40u);
    size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(fresh)) {
        if (!e.is_regular_file()) continue;
        auto rel = std::filesystem::relative(e.path(), fresh);
        ASSERT_TRUE(std::filesystem::exists(built / rel)) << rel;
        EXPECT_TRUE(slurp(e.path()) == slurp(built / rel)) << rel << " differs";
        ++files;
    }
    EXPECT_GT(files, 50u);
    EXPECT_FALSE(std::filesystem::exists(fresh / "atlases" / "retired.atlas"));
    EXPECT_FALSE(std::filesystem::exists(fresh / "sfx" / "retired.wav"));
    std::filesystem::remove_all(fresh);
}

} // namespace
} // namespace tw::assetgen
