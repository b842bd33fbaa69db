#pragma once
// The solver's guide: how many cells the dog's head is from what is left to do, walking over open
// cells of the strip's grid, a pipe counting as one step from the cells around one mouth to the
// cells around the other.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace tw::kit {

struct OpenCells {
    static constexpr std::uint16_t FAR = 60000; // no way there

    int cols = 0, rows = 0;
    std::vector<std::uint8_t> solid; // by at(c, r): 0 open, anything else closed
    // By at(c, r): the mouth cells a pipe leads to from next to that cell.
    std::vector<std::vector<std::pair<int, int>>> links;

    OpenCells(int c, int r) : cols(c), rows(r), solid(size(), 0), links(size()) {}
    std::size_t size() const { return static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows); }
    std::size_t at(int c, int r) const { return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + c; }
    bool inside(int c, int r) const { return c >= 0 && c < cols && r >= 0 && r < rows; }

    // Both mouths of a pipe, each a cell on whose edge the mouth lies: the cells around one join
    // the cell of the other.
    void linkPipe(std::pair<int, int> a, std::pair<int, int> b) {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (inside(a.first + dc, a.second + dr)) links[at(a.first + dc, a.second + dr)].push_back(b);
                if (inside(b.first + dc, b.second + dr)) links[at(b.first + dc, b.second + dr)].push_back(a);
            }
    }

    // Steps from the nearest of `targets` to every cell; FAR where none leads.
    std::vector<std::uint16_t> distancesFrom(const std::vector<std::pair<int, int>>& targets) const {
        std::vector<std::uint16_t> d(size(), FAR);
        std::deque<std::pair<int, int>> q;
        for (auto [c, r] : targets) {
            if (!inside(c, r)) continue;
            d[at(c, r)] = 0;
            q.emplace_back(c, r);
        }
        while (!q.empty()) {
            auto [c, r] = q.front();
            q.pop_front();
            const std::uint16_t next = static_cast<std::uint16_t>(d[at(c, r)] + 1);
            auto visit = [&](int nc, int nr) {
                if (!inside(nc, nr)) return;
                const std::size_t i = at(nc, nr);
                if (solid[i] != 0 || d[i] <= next) return;
                d[i] = next;
                q.emplace_back(nc, nr);
            };
            visit(c + 1, r), visit(c - 1, r), visit(c, r + 1), visit(c, r - 1);
            for (auto [pc, pr] : links[at(c, r)])
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) visit(pc + dc, pr + dr);
        }
        return d;
    }
};

} // namespace tw::kit
