// The art and sound families, one function per area of the game.
#pragma once

#include "tools/assetgen/Generator.h"

namespace tw::assetgen {

void addTileJobs(std::vector<ArtJob>& jobs);
void addObjectJobs(std::vector<ArtJob>& jobs);
void addDogJobs(std::vector<ArtJob>& jobs);
void addUiJobs(std::vector<ArtJob>& jobs);
void addSequenceJobs(std::vector<ArtJob>& jobs);

// The app icon: the dog's face, 256 x 256.
Image drawAppIcon();
// What the window shows the moment it opens, until the first scene draws: 160 x 90.
Image drawSplash();

void addSfxJobs(std::vector<ClipJob>& jobs);
void addMusicJobs(std::vector<ClipJob>& jobs);

// Draws the contact sheet of every family into `file`.
void writeContactSheet(const std::vector<SpriteList>& perAtlas, const std::vector<std::string>& atlasNames,
                       const std::filesystem::path& file);

} // namespace tw::assetgen
