// The numbered ground and back-wall pieces: one piece per arrangement of solid neighbours, so a
// level author can draw any shape by picking the piece whose open sides face the air.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::assetgen {

// Neighbour bits: set = that neighbour cell is solid.
enum : uint8_t {
    kN = 1,
    kE = 2,
    kS = 4,
    kW = 8,
    kNE = 16,
    kSE = 32,
    kSW = 64,
    kNW = 128,
};

// A diagonal neighbour only matters when both cells beside it are solid (an inner corner);
// otherwise it is taken as solid.
uint8_t canonicalMask(uint8_t neighbours);

struct AutoPiece {
    int number = 0;     // ground<number>, back<number>
    uint8_t mask = 0;   // canonical neighbour mask
    int variant = 0;    // 0 = the piece itself; 1..3 = the alternative fills of a solid cell
};

// Every piece in numbering order: 47 arrangements plus three alternative fills (numbers 22, 49, 50).
const std::vector<AutoPiece>& autoPieces();

// The piece number for a cell with these solid neighbours (variant 0).
int autoPieceNumber(uint8_t neighbours);

// "open: top, left; inner corners: bottom-right" -- for NAMES.md and the contact sheet.
std::string describePiece(const AutoPiece& p);

// The back-wall number that is not a wall piece but the ivy overlay drawn in front of the others.
constexpr int kBackOverlayNumber = 22;

} // namespace tw::assetgen
