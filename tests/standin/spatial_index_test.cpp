// The index of the boxes a drawing's entities cover: a query finds every
// entry whose box meets the rectangle and no other, however the tree has
// grown (entries added after a query included); asked to stop at what is
// smaller than a size, it hands each such branch over once, with its
// highest ranked entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "acad/spatial_index.h"
#include "support/case_names.h"

namespace {

using acad::Box;
using acad::SpatialIndex;

std::set<SpatialIndex::Id> Found(const SpatialIndex& index, const Box& area)
{
    std::set<SpatialIndex::Id> found;
    index.query(area, [&](SpatialIndex::Id id) { EXPECT_TRUE(found.insert(id).second) << "found twice"; });
    return found;
}

// The view the cases are asked with: 100 × 60 drawing units.
constexpr Box View{0, 0, 100, 60};

struct Case {
    const char* name;
    Box box;
    bool found;
};
using testcases::PrintTo;

const Case Cases[] = {
    {"inside", {10, 10, 20, 25}, true},
    {"outside to the right", {101, 10, 130, 20}, false},
    {"outside below", {10, -30, 20, -0.001}, false},
    {"outside beyond a corner", {100.5, 60.5, 101, 61}, false},
    {"crossing the right edge", {90, 20, 140, 30}, true},
    {"crossing a corner", {-10, -10, 5, 5}, true},
    {"touching the top edge", {40, 60, 50, 70}, true},
    {"holding the whole view", {-500, -500, 500, 500}, true},
    // A level line through the view, both its ends far outside: its box has
    // no height.
    {"a long level line crossing", {-100000, 30, 100000, 30}, true},
    {"a long upright line crossing", {50, -100000, 50, 100000}, true},
    {"a long level line passing above", {-100000, 61, 100000, 61}, false},
    // A circle of radius 40 about (130, 90): its box meets the view's top
    // right corner, its curve passes outside it. Found by its box (drawn or
    // not, either is right; never missed when it does cross).
    {"a circle whose box only meets the view", {90, 50, 170, 130}, true},
    {"a point inside", {33, 33, 33, 33}, true},
};

class SpatialIndexCases : public ::testing::TestWithParam<Case> {};

// Each case among many other entries, added at once (the tree packed over
// several levels) before it.
TEST_P(SpatialIndexCases, FindsAnEntryExactlyWhenItsBoxMeetsTheView)
{
    SpatialIndex index;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(1000, 5000);
    std::vector<SpatialIndex::Entry> background;
    for (SpatialIndex::Id id = 0; id < 3000; ++id) {
        const double x = at(random), y = at(random);
        background.push_back({{x, y, x + 10, y + 10}, id});
    }
    index.insert(background);
    const SpatialIndex::Id id = 5000;
    index.insert(GetParam().box, id);
    EXPECT_EQ(Found(index, View).count(id), GetParam().found ? 1u : 0u);
    EXPECT_EQ(Found(index, GetParam().box).count(id), 1u) << "its own box meets it";
}

INSTANTIATE_TEST_SUITE_P(Boxes, SpatialIndexCases, ::testing::ValuesIn(Cases));

// Entries at random, of every shape (points, level and upright lines, long
// and small boxes), in the order a drawing makes them (near each other) and
// at random, arriving together and one by one; each query checked against
// every entry, between insertions too.
TEST(SpatialIndex, AnyQueryFindsWhatALookAtEveryEntryFindsAsTheIndexGrows)
{
    for (const bool nearby : {false, true}) {
        std::mt19937 random(nearby ? 11 : 12);
        std::uniform_real_distribution<double> unit(0, 1);
        SpatialIndex index;
        std::vector<Box> boxes;
        double x = 0, y = 0;
        for (int round = 0; round < 20; ++round) {
            std::vector<SpatialIndex::Entry> together;
            for (int k = 0; k < 500; ++k) {
                if (nearby) {
                    x += (unit(random) - 0.5) * 50;
                    y += (unit(random) - 0.5) * 50;
                } else {
                    x = unit(random) * 10000;
                    y = unit(random) * 10000;
                }
                const int shape = k % 5;
                const double w = shape == 0 ? 0 : shape == 3 ? unit(random) * 3000 : unit(random) * 40;
                const double h = shape == 0 || shape == 1 ? 0 : shape == 2 ? unit(random) * 3000 : unit(random) * 40;
                boxes.push_back({x, y, x + w, y + h});
                const auto id = static_cast<SpatialIndex::Id>(boxes.size() - 1);
                // The first 500 arrive together (into an empty index: packed),
                // and so do those of every third round after (one by one).
                if (round % 3 == 0)
                    together.push_back({boxes.back(), id});
                else
                    index.insert(boxes.back(), id);
            }
            index.insert(together);
            ASSERT_EQ(index.size(), boxes.size());
            for (int q = 0; q < 10; ++q) {
                const double qx = unit(random) * 10000 - 500, qy = unit(random) * 10000 - 500;
                const double side = q % 2 == 0 ? unit(random) * 300 : unit(random) * 5000;
                const Box area{qx, qy, qx + side, qy + side * 0.4};
                // Every box that meets it; others only if they pass within a
                // ten-millionth of the drawing's size of it.
                const std::set<SpatialIndex::Id> found = Found(index, area);
                const Box near{area.minX - 0.001, area.minY - 0.001, area.maxX + 0.001, area.maxY + 0.001};
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    const auto id = static_cast<SpatialIndex::Id>(i);
                    if (boxes[i].meets(area)) {
                        EXPECT_EQ(found.count(id), 1u) << "round " << round << ", query " << q << ": " << i << " missed";
                    } else if (found.count(id)) {
                        EXPECT_TRUE(boxes[i].meets(near)) << "round " << round << ", query " << q << ": " << i << " found";
                    }
                }
            }
        }
    }
}

// A box that is not finite is left out, and spoils no other's branch.
TEST(SpatialIndex, ABoxBeyondTheNumbersIsLeftOutAndHidesNoOther)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<SpatialIndex::Entry> entries;
    for (SpatialIndex::Id id = 0; id < 200; ++id) {
        const double x = id * 3.0;
        if (id % 50 == 0) {
            entries.push_back({{nan, 10, x, 11}, 1000 + id});
            entries.push_back({{x, -inf, x + 1, 11}, 2000 + id});
        }
        entries.push_back({{x, 10, x + 1, 11}, id});
    }
    for (const bool together : {false, true}) {
        SpatialIndex index;
        if (together) {
            index.insert(entries);
        } else {
            for (const SpatialIndex::Entry& e : entries)
                index.insert(e.box, e.id);
        }
        EXPECT_EQ(index.size(), 200u);
        EXPECT_EQ(Found(index, {-1, 0, 1000, 20}).size(), 200u);
        EXPECT_EQ(Found(index, {30, 10.5, 36, 10.5}), (std::set<SpatialIndex::Id>{10, 11, 12}));
    }
}

// A drawing far from the origin (plane coordinates in millimetres) keeps
// its detail: boxes a tenth of a unit apart are told apart; and one beyond
// the single-precision numbers is still found where it lies.
TEST(SpatialIndex, FarFromTheOriginTheDrawingKeepsItsDetail)
{
    SpatialIndex index;
    const double x0 = -123456789.0, y0 = 312345678.0;
    for (SpatialIndex::Id id = 0; id < 1000; ++id)
        index.insert({x0 + id, y0, x0 + id + 0.5, y0 + 0.5}, id);
    EXPECT_EQ(Found(index, {x0 + 100.6, y0 + 0.1, x0 + 101.4, y0 + 0.2}), (std::set<SpatialIndex::Id>{101}));
    EXPECT_EQ(Found(index, {x0 + 100.55, y0 + 0.55, x0 + 400, y0 + 9}), (std::set<SpatialIndex::Id>{}));

    index.insert({1e45, -2e50, 3e45, -1e50}, 5000);
    index.insert({-1e60, -1e60, 1e60, 1e60}, 5001);
    EXPECT_EQ(Found(index, {2e45, -1.5e50, 2e45, -1.5e50}), (std::set<SpatialIndex::Id>{5000, 5001}));
    EXPECT_EQ(Found(index, {x0 + 100.6, y0 + 0.1, x0 + 101.4, y0 + 0.2}), (std::set<SpatialIndex::Id>{101, 5001}));
    // Asked with a size of 1e40: the two large ones found, the thousand
    // smaller handed over in a few branches.
    std::set<SpatialIndex::Id> found;
    int small = 0;
    index.query({-1e70, -1e70, 1e70, 1e70}, 1e40, [&](SpatialIndex::Id id) { found.insert(id); },
                [&](const Box&, SpatialIndex::Id, int) { ++small; });
    EXPECT_EQ(found, (std::set<SpatialIndex::Id>{5000, 5001}));
    EXPECT_GT(small, 0);
    EXPECT_LT(small, 100);
}

TEST(SpatialIndex, AnEntryAddedAfterAQueryIsFoundByTheNext)
{
    SpatialIndex index;
    EXPECT_TRUE(Found(index, View).empty()) << "an empty index finds nothing";
    index.insert({10, 10, 20, 20}, 1);
    EXPECT_EQ(Found(index, View), (std::set<SpatialIndex::Id>{1}));
    // Enough after it to split the root and the nodes below it.
    for (SpatialIndex::Id id = 2; id < 400; ++id)
        index.insert({1000.0 + id, 1000, 1001.0 + id, 1001}, id);
    index.insert({-5, 50, 5, 70}, 400);
    EXPECT_EQ(Found(index, View), (std::set<SpatialIndex::Id>{1, 400}));

    // A few arriving together into an empty index (one node), then more
    // one by one, and more together.
    SpatialIndex few;
    few.insert(std::vector<SpatialIndex::Entry>{{{1, 1, 2, 2}, 7}, {{3, 3, 4, 4}, 8}, {{500, 3, 504, 4}, 9}});
    EXPECT_EQ(Found(few, View), (std::set<SpatialIndex::Id>{7, 8}));
    EXPECT_EQ(Found(few, {0, 0, 1000, 100}), (std::set<SpatialIndex::Id>{7, 8, 9}));
    for (SpatialIndex::Id id = 10; id < 100; ++id)
        few.insert({id * 1.0, 50, id + 0.5, 51}, id);
    few.insert(std::vector<SpatialIndex::Entry>{{{60, 20, 61, 21}, 100}, {{600, 20, 601, 21}, 101}});
    std::set<SpatialIndex::Id> expected{7, 8, 100};
    for (SpatialIndex::Id id = 10; id <= 100; ++id)
        expected.insert(id);
    EXPECT_EQ(Found(few, View), expected);
    EXPECT_EQ(few.size(), 95u);
}

// The entries smaller than a pixel, as a window zoomed far out asks:
// every entry that meets the view is either found, when it is not that
// small, or lies in a small box handed over with one of its entries;
// clusters come as few.
TEST(SpatialIndex, WhatIsSmallerThanTheSizeComesAsBranchesEachWithOneOfItsEntries)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0, 1);
    SpatialIndex index;
    std::vector<Box> boxes;
    std::vector<int> ranks;
    for (int k = 0; k < 4000; ++k) {
        // Clusters of small entries, and large ones across them.
        const double cx = (k / 40 % 10) * 100, cy = (k / 400) * 100;
        const double size = k % 13 == 0 ? 60 : unit(random) * 0.5;
        const double x = cx + unit(random) * 0.8, y = cy + unit(random) * 0.8;
        boxes.push_back({x, y, x + size, y + size * unit(random)});
        ranks.push_back(static_cast<int>(unit(random) * 8));
        index.insert(boxes.back(), static_cast<SpatialIndex::Id>(k), ranks.back());
    }
    const Box area{-10, -10, 650, 1200};
    const double small = 2;
    std::set<SpatialIndex::Id> found;
    std::vector<Box> tiny;
    auto inside = [](const Box& b, const Box& in) {
        return b.minX >= in.minX && b.maxX <= in.maxX && b.minY >= in.minY && b.maxY <= in.maxY;
    };
    index.query(
        area, small,
        [&](SpatialIndex::Id id) {
            EXPECT_TRUE(boxes[id].meets(area));
            EXPECT_FALSE(boxes[id].within(small)) << "entry " << id << " is small enough to come as a dot";
            EXPECT_TRUE(found.insert(id).second);
        },
        [&](const Box& box, SpatialIndex::Id best, int rank) {
            EXPECT_TRUE(box.within(small));
            EXPECT_TRUE(box.meets(area));
            EXPECT_TRUE(inside(boxes[best], box)) << "its entry " << best << " lies in it";
            EXPECT_EQ(rank, ranks[best]);
            tiny.push_back(box);
        });
    EXPECT_LT(tiny.size() + found.size(), 4000u / 2) << "clusters come as few";
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].meets(area) || found.count(static_cast<SpatialIndex::Id>(i)))
            continue;
        EXPECT_TRUE(std::any_of(tiny.begin(), tiny.end(), [&](const Box& t) { return inside(boxes[i], t); }))
            << "entry " << i << " is neither found nor in a small branch";
    }
}

// A pile of entries on one spot, smaller than the size asked with: it comes
// as the few branches of the tree's top, one of them with the entry of the
// highest rank; among entries of one rank the first added stands for them.
TEST(SpatialIndex, ABranchComesWithItsEntryOfTheHighestRankTheFirstAddedAmongEquals)
{
    for (const auto& [oneRank, together] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        std::mt19937 random(5);
        std::uniform_real_distribution<double> unit(0, 1);
        SpatialIndex index;
        std::vector<SpatialIndex::Entry> entries;
        for (SpatialIndex::Id id = 0; id < 2000; ++id) {
            const double x = unit(random), y = unit(random);
            const int rank = oneRank ? 4 : id == 1377 ? 9 : 1 + static_cast<int>(unit(random) * 7);
            entries.push_back({{x, y, x + 0.01, y + 0.01}, id, rank});
        }
        if (together) {
            index.insert(entries);
        } else {
            for (const SpatialIndex::Entry& e : entries)
                index.insert(e.box, e.id, e.rank);
        }
        std::map<SpatialIndex::Id, int> handed;
        index.query(
            {0, 0, 2, 2}, 5, [&](SpatialIndex::Id id) { ADD_FAILURE() << "entry " << id << " found alone"; },
            [&](const Box&, SpatialIndex::Id best, int rank) { handed[best] = rank; });
        ASSERT_FALSE(handed.empty());
        EXPECT_LE(handed.size(), static_cast<std::size_t>(SpatialIndex::MaxEntries));
        const auto top = std::max_element(handed.begin(), handed.end(), [](const auto& a, const auto& b) {
            return acad::Outranks(b.second, b.first, a.second, a.first);
        });
        EXPECT_EQ(top->first, oneRank ? 0u : 1377u) << (together ? "added together" : "added one by one");
        EXPECT_EQ(top->second, oneRank ? 4 : 9);
    }
}

// Entries of rank 0 show nothing when smaller than the size asked with
// (texts too small to read): they are neither found nor handed over as
// small, alone or among entries of a higher rank; one that shows large
// enough is found, however small the others around it.
TEST(SpatialIndex, EntriesOfRankZeroShowingSmallerThanTheSizeArePassedOver)
{
    for (const bool together : {false, true}) {
        // Far to the left, 300 texts too small to read, long boxes; far to
        // the right the same with every tenth a line of rank 3; in the
        // middle, small texts and one large enough to read.
        std::vector<SpatialIndex::Entry> entries;
        for (SpatialIndex::Id id = 0; id < 300; ++id) {
            const double y = id * 4.0;
            entries.push_back({{0, y, 30, y + 2}, id, 0, 0.5});
            entries.push_back({{1000, y, 1030, y + 2}, 1000 + id, id % 10 == 0 ? 3 : 0, id % 10 == 0 ? 30 : 0.5});
            entries.push_back({{500, y, 530, y + 2}, 2000 + id, 0, id == 150 ? 1.5 : 0.5});
        }
        SpatialIndex index;
        if (together) {
            index.insert(entries);
        } else {
            for (const SpatialIndex::Entry& e : entries)
                index.insert(e.box, e.id, e.rank, e.shows);
        }
        std::set<SpatialIndex::Id> found;
        int small = 0;
        index.query(
            {-10, -10, 2000, 2000}, 1, [&](SpatialIndex::Id id) { found.insert(id); },
            [&](const Box&, SpatialIndex::Id, int) { ++small; });
        EXPECT_EQ(small, 0) << "no box is that small";
        std::set<SpatialIndex::Id> expected{2150};
        for (SpatialIndex::Id id = 0; id < 300; id += 10)
            expected.insert(1000 + id);
        EXPECT_EQ(found, expected) << (together ? "added together" : "added one by one");
    }
}

}  // namespace
