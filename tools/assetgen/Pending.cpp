/*
 * Empty job builders: each leaves the list it receives unchanged.
 */
#include "tools/assetgen/Families.h"
namespace tw::assetgen {
void addSequenceJobs(std::vector<ArtJob>&) {}
void addSfxJobs(std::vector<ClipJob>&) {}
void addMusicJobs(std::vector<ClipJob>&) {}
}
