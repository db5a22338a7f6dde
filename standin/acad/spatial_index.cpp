#include "spatial_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace acad {

namespace {

Box Union(const Box& a, const Box& b)
{
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

double Area(const Box& b) { return b.width() * b.height(); }
double Margin(const Box& b) { return b.width() + b.height(); }

double Overlap(const Box& a, const Box& b)
{
    const double w = std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
    const double h = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

SpatialIndex::SpatialIndex() { root_ = newNode(); }

std::uint32_t SpatialIndex::newNode()
{
    if (nodes_ % BlockNodes == 0)
        blocks_.push_back(std::make_unique<Node[]>(BlockNodes));
    return nodes_++;
}

Box SpatialIndex::bounds() const { return size_ == 0 ? Box{} : slotOf(root_).box; }

SpatialIndex::Slot SpatialIndex::slotOf(std::uint32_t index) const
{
    const Node& node = this->node(index);
    Slot out = node.entries[0];
    out.ref = index;
    for (int k = 1; k < node.count; ++k) {
        const Slot& s = node.entries[static_cast<std::size_t>(k)];
        out.box = Union(out.box, s.box);
        out.shows = std::max(out.shows, s.shows);
        if (Outranks(s.rank, s.best, out.rank, out.best)) {
            out.best = s.best;
            out.rank = s.rank;
        }
    }
    return out;
}

int SpatialIndex::chooseSlot(const Node& node, const Box& box) const
{
    // The branch that grows least to take the box: by area, then (for the
    // boxes of level and upright lines, which have none) by its sides, then
    // the smaller one.
    int best = 0;
    double bestArea = std::numeric_limits<double>::infinity(), bestMargin = bestArea, bestSize = bestArea;
    for (int k = 0; k < node.count; ++k) {
        const Box& b = node.entries[static_cast<std::size_t>(k)].box;
        const Box grown = Union(b, box);
        const double area = Area(grown) - Area(b), margin = Margin(grown) - Margin(b), size = Area(b);
        if (area < bestArea || (area == bestArea && (margin < bestMargin || (margin == bestMargin && size < bestSize)))) {
            best = k;
            bestArea = area;
            bestMargin = margin;
            bestSize = size;
        }
    }
    return best;
}

std::uint32_t SpatialIndex::split(std::uint32_t index, const Slot& extra)
{
    // Along the axis where the entries' centres spread most, in the order of
    // their centres, at the place where the two groups overlap least (then
    // cover least), each keeping at least MinEntries.
    constexpr int All = MaxEntries + 1;
    std::array<Slot, All> entries;
    std::copy(node(index).entries.begin(), node(index).entries.end(), entries.begin());
    entries[MaxEntries] = extra;

    double lowX = entries[0].box.minX + entries[0].box.maxX, highX = lowX;
    double lowY = entries[0].box.minY + entries[0].box.maxY, highY = lowY;
    for (const Slot& s : entries) {
        lowX = std::min(lowX, s.box.minX + s.box.maxX);
        highX = std::max(highX, s.box.minX + s.box.maxX);
        lowY = std::min(lowY, s.box.minY + s.box.maxY);
        highY = std::max(highY, s.box.minY + s.box.maxY);
    }
    if (highX - lowX >= highY - lowY)
        std::sort(entries.begin(), entries.end(),
                  [](const Slot& a, const Slot& b) { return a.box.minX + a.box.maxX < b.box.minX + b.box.maxX; });
    else
        std::sort(entries.begin(), entries.end(),
                  [](const Slot& a, const Slot& b) { return a.box.minY + a.box.maxY < b.box.minY + b.box.maxY; });

    // The boxes of the first k entries and of the entries from k on.
    std::array<Box, All + 1> head, tail;
    head[1] = entries[0].box;
    for (std::size_t k = 2; k <= All; ++k)
        head[k] = Union(head[k - 1], entries[k - 1].box);
    tail[All - 1] = entries[All - 1].box;
    for (std::size_t k = All - 1; k-- > 0;)
        tail[k] = Union(tail[k + 1], entries[k].box);
    std::size_t at = MinEntries;
    double leastOverlap = std::numeric_limits<double>::infinity(), leastArea = leastOverlap;
    for (std::size_t k = MinEntries; k <= All - MinEntries; ++k) {
        const double overlap = Overlap(head[k], tail[k]), area = Area(head[k]) + Area(tail[k]);
        if (overlap < leastOverlap || (overlap == leastOverlap && area < leastArea)) {
            leastOverlap = overlap;
            leastArea = area;
            at = k;
        }
    }

    const std::uint32_t sibling = newNode();
    Node& first = node(index);
    Node& second = node(sibling);
    const bool leaf = first.leaf;
    second.leaf = leaf;
    first.count = static_cast<int>(at);
    second.count = All - static_cast<int>(at);
    std::copy(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(at), first.entries.begin());
    std::copy(entries.begin() + static_cast<std::ptrdiff_t>(at), entries.end(), second.entries.begin());
    return sibling;
}

void SpatialIndex::insert(const Box& box, Id id, int rank, double shows)
{
    // A box beyond the numbers would spoil the boxes of the branches it
    // went into: no query could find it, and it is left out.
    if (!(std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY)))
        return;
    if (shows < 0)
        shows = std::max(box.width(), box.height());
    // Down to the leaf whose branch grows least at each level, the way kept.
    std::array<std::pair<std::uint32_t, int>, MaxHeight> path;
    std::size_t depth = 0;
    std::uint32_t current = root_;
    while (!node(current).leaf) {
        const int k = chooseSlot(node(current), box);
        path[depth++] = {current, k};
        current = node(current).entries[static_cast<std::size_t>(k)].ref;
    }

    // Into the leaf; a full node splits, and its new sibling goes into the
    // parent in turn. Above the last split, the branches only grow.
    Slot adding{box, id, id, rank, shows};
    bool add = true;
    while (true) {
        std::uint32_t sibling = 0;
        bool split = false;
        if (add) {
            Node& n = node(current);
            if (n.count < MaxEntries) {
                n.entries[static_cast<std::size_t>(n.count++)] = adding;
            } else {
                sibling = this->split(current, adding);
                split = true;
            }
        }
        if (depth == 0) {
            if (split) {
                // The root split: a new root above the two halves.
                const Slot a = slotOf(current), b = slotOf(sibling);
                root_ = newNode();
                Node& top = node(root_);
                top.leaf = false;
                top.entries[0] = a;
                top.entries[1] = b;
                top.count = 2;
                ++height_;
            }
            break;
        }
        const auto [parent, k] = path[--depth];
        Slot& up = node(parent).entries[static_cast<std::size_t>(k)];
        if (split) {
            up = slotOf(current);
            adding = slotOf(sibling);
        } else {
            up.box = Union(up.box, box);
            up.shows = std::max(up.shows, shows);
            if (Outranks(rank, id, up.rank, up.best)) {
                up.best = id;
                up.rank = rank;
            }
        }
        add = split;
        current = parent;
    }
    ++size_;
}

}  // namespace acad
