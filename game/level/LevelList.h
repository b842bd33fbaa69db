/*
 * Holds the fixed table of levels that make up the strip, and checks its gem total while
 * compiling. A level is known by its row index, and saved gems and checkpoints are keyed by that
 * index. Inserting, removing or moving a row therefore attaches existing saves to different
 * levels. A change to the gem figures must also keep the sum that the assertion at the end
 * expects.
 */
#pragma once
#include <array>

namespace tw {

// One row of the strip: the level file, its dog-house price and the gem value the file holds.
struct LevelListEntry {
    // Bare file name, without folder or extension. It does not identify a level: cp_1 stands at
    // index 1, 26, 31 and several more.
    const char* name;
    // Belongs to the row, not to the file: cp_1 costs 5 at index 1 and 16 at index 26.
    int cost;
    // Entered by hand and not read from the level file, so changing the gems in a file means
    // changing this figure too.
    int gems;
};

// Must change together with the rows. Too many rows fail to compile, but too few would leave
// entries at the end with a null name and zero figures.
inline constexpr int LEVEL_LIST_SIZE = 84;

// The levels in strip order. Several indexes reuse one file; each index is still its own level
// with its own place and saved progress.
inline constexpr std::array<LevelListEntry, LEVEL_LIST_SIZE> LEVEL_LIST{{
    {"t_easystart", 0, 7}, // 0
    {"cp_1", 5, 0}, // 1
    {"t_mines_spikes_intro", 0, 5}, // 2
    {"cp_2", 6, 0}, // 3
    {"t_slicer_easy", 0, 10}, // 4
    {"cp_3", 14, 0}, // 5
    {"t_mine_easy_01", 0, 9}, // 6
    {"cp_4", 12, 0}, // 7
    {"t_pipes_easy", 0, 7}, // 8
    {"cp_5", 10, 0}, // 9
    {"t_metalblock", 0, 13}, // 10
    {"r_metal_easy_1_dressed", 12, 9}, // 11
    {"cp_6", 15, 0}, // 12
    {"t_dicer_easy", 0, 6}, // 13
    {"cp_7", 12, 0}, // 14
    {"t_pipes_maze", 0, 15}, // 15
    {"cp_8", 16, 0}, // 16
    {"r_button_intro_dressed", 0, 4}, // 17
    {"cp_9", 12, 0}, // 18
    {"r_speedup_intro_dressed", 0, 11}, // 19
    {"cp_10", 20, 0}, // 20
    {"r_button_1_dressed", 0, 8}, // 21
    {"cp_11", 15, 0}, // 22
    {"t_pipes_speedtiles", 0, 17}, // 23
    {"t_handeasy", 14, 11}, // 24
    {"r_ab_puzzle", 10, 6}, // 25
    {"cp_1", 16, 0}, // 26
    {"r_spinner_2_dressed", 0, 8}, // 27
    {"cp_12", 12, 0}, // 28
    {"r_hand_pipe_1_dressed", 0, 8}, // 29
    {"t_dicer_triggerdoor", 18, 6}, // 30
    {"cp_1", 15, 0}, // 31
    {"r_ab_2_dressed", 0, 9}, // 32
    {"cp_2", 12, 0}, // 33
    {"t_speedtiles_slicers", 0, 30}, // 34
    {"r_button_3_dressed", 24, 3}, // 35
    {"t_pipes_medium", 14, 5}, // 36
    {"cp_12", 12, 0}, // 37
    {"r_ab_1_dressed", 0, 10}, // 38
    {"cp_3", 14, 0}, // 39
    {"r_spinner_1_dressed", 0, 14}, // 40
    {"r_diceblade_1_dressed", 12, 10}, // 41
    {"r_diceblade_2_dressed", 15, 11}, // 42
    {"r_diceblade_3_dressed", 12, 11}, // 43
    {"cp_1", 12, 0}, // 44
    {"t_cloudmines", 0, 14}, // 45
    {"cp_7", 15, 0}, // 46
    {"t_airblades_2", 0, 9}, // 47
    {"cp_8", 9, 0}, // 48
    {"r_diceblade_key_4_dressed", 0, 8}, // 49
    {"cp_10", 10, 0}, // 50
    {"r_diceblade_key_5_dressed", 0, 10}, // 51
    {"r_mines_1_dressed", 14, 20}, // 52
    {"r_knife_1_dressed", 15, 12}, // 53
    {"cp_11", 12, 0}, // 54
    {"t_airy_knives", 0, 14}, // 55
    {"cp_1", 16, 0}, // 56
    {"t_pipes_pressure", 0, 15}, // 57
    {"cp_1", 16, 0}, // 58
    {"t_handhell", 0, 27}, // 59
    {"cp_5", 20, 0}, // 60
    {"t_knives_medium", 0, 14}, // 61
    {"r_crusher_new_dressed", 16, 11}, // 62
    {"cp_3", 15, 0}, // 63
    {"r_hand_pipe_2_dressed", 0, 8}, // 64
    {"t_speedtiles", 16, 13}, // 65
    {"cp_9", 20, 0}, // 66
    {"t_dicer_switches", 0, 15}, // 67
    {"cp_8", 20, 0}, // 68
    {"r_ab_3_dressed", 0, 20}, // 69
    {"t_pipes_combat", 15, 18}, // 70
    {"cp_7", 16, 0}, // 71
    {"t_dicer", 0, 9}, // 72
    {"r_mines_flame_1_dressed", 15, 16}, // 73
    {"cp_1", 20, 0}, // 74
    {"t_dicers_clouds", 0, 14}, // 75
    {"cp_1", 16, 0}, // 76
    {"t_pipes_clouds", 0, 19}, // 77
    {"cp_7", 18, 0}, // 78
    {"t_knives_hard", 0, 16}, // 79
    {"cp_10", 20, 0}, // 80
    {"r_knives_new_dressed", 0, 12}, // 81
    {"r_crusher_1_dressed", 20, 9}, // 82
    {"r_end_dressed", 0, 0}, // 83
}};

// constexpr, so the assertion below can run it during compilation, and a wrong figure stops the
// build instead of showing up in the game. A file used by several rows counts once for each row.
constexpr int sumOfLevelGems() {
    int sum = 0;
    for (const auto& e : LEVEL_LIST) sum += e.gems;
    return sum;
}
// The ending's percentage is out of this figure, so the list must add up to it.
static_assert(sumOfLevelGems() == 586);

} // namespace tw
