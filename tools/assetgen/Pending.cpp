#include "tools/assetgen/Families.h"
namespace tw::assetgen {
void addObjectJobs(std::vector<ArtJob>&) {}
void addDogJobs(std::vector<ArtJob>&) {}
void addUiJobs(std::vector<ArtJob>&) {}
void addSequenceJobs(std::vector<ArtJob>&) {}
Image drawAppIcon() { return Image(256, 256); }
void addSfxJobs(std::vector<ClipJob>&) {}
void addMusicJobs(std::vector<ClipJob>&) {}
}
