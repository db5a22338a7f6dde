#include "spatial_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace acad {

namespace {

template <class B>
inline B Union(const B& a, const B& b)
{
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

// Sizes in double: a single's product could overflow.
template <class B>
double Width(const B& b)
{
    return static_cast<double>(b.maxX) - static_cast<double>(b.minX);
}
template <class B>
double Height(const B& b)
{
    return static_cast<double>(b.maxY) - static_cast<double>(b.minY);
}
template <class B>
double Area(const B& b)
{
    return Width(b) * Height(b);
}
template <class B>
double Margin(const B& b)
{
    return Width(b) + Height(b);
}
template <class B>
double Overlap(const B& a, const B& b)
{
    const double w = static_cast<double>(std::min(a.maxX, b.maxX)) - static_cast<double>(std::max(a.minX, b.minX));
    const double h = static_cast<double>(std::min(a.maxY, b.maxY)) - static_cast<double>(std::max(a.minY, b.minY));
    return w > 0 && h > 0 ? w * h : 0;
}

constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr double Largest = std::numeric_limits<float>::max();

double Finite(float v) { return std::clamp(static_cast<double>(v), -Largest, Largest); }

// The next single below a finite one.
inline float Below(float f)
{
    if (f == 0)
        return -std::numeric_limits<float>::denorm_min();
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return std::bit_cast<float>(f > 0 ? bits - 1 : bits + 1);
}

// A single below `v`: the largest single at most `v`, and a step further,
// as the difference from the origin `v` was taken as was itself rounded.
inline float Down(double v)
{
    if (v > Largest)
        return std::numeric_limits<float>::max();
    if (v < -Largest)
        return -Infinity;
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v)
        f = Below(f);
    return Below(f);
}

}  // namespace

SpatialIndex::SpatialIndex() { root_ = newNode(); }

std::uint32_t SpatialIndex::newNode()
{
    if (nodes_ % BlockNodes == 0)
        blocks_.push_back(std::make_unique<Node[]>(BlockNodes));
    return nodes_++;
}

float SpatialIndex::down(double v) { return Down(v); }

float SpatialIndex::up(double v) { return -Down(-v); }

SpatialIndex::Kept SpatialIndex::keep(const Box& b) const
{
    return {Down(b.minX - originX_), Down(b.minY - originY_), -Down(originX_ - b.maxX), -Down(originY_ - b.maxY)};
}

Box SpatialIndex::given(const Kept& b) const
{
    return {originX_ + b.minX, originY_ + b.minY, originX_ + b.maxX, originY_ + b.maxY};
}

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

int SpatialIndex::chooseSlot(const Node& node, const Kept& box) const
{
    // The branch that grows least to take the box: by area, then (for the
    // boxes of level and upright lines, which have none) by its sides, then
    // the smaller one. (In single precision: a box too large for its area
    // to be a number is chosen only when it comes first.)
    int best = 0;
    float bestArea = std::numeric_limits<float>::infinity(), bestMargin = bestArea, bestSize = bestArea;
    for (int k = 0; k < node.count; ++k) {
        const Kept& b = node.entries[static_cast<std::size_t>(k)].box;
        const float w = b.maxX - b.minX, h = b.maxY - b.minY;
        const float grownW = std::max(b.maxX, box.maxX) - std::min(b.minX, box.minX);
        const float grownH = std::max(b.maxY, box.maxY) - std::min(b.minY, box.minY);
        const float size = w * h, area = grownW * grownH - size, margin = grownW + grownH - w - h;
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

    // Twice the centres, in double (a side beyond the singles counts as
    // the largest single: no infinity minus infinity).
    std::array<double, All> xs, ys;
    for (std::size_t k = 0; k < All; ++k) {
        const Kept& b = entries[k].box;
        xs[k] = Finite(b.minX) + Finite(b.maxX);
        ys[k] = Finite(b.minY) + Finite(b.maxY);
    }
    const auto [lowX, highX] = std::minmax_element(xs.begin(), xs.end());
    const auto [lowY, highY] = std::minmax_element(ys.begin(), ys.end());
    const std::array<double, All>& along = *highX - *lowX >= *highY - *lowY ? xs : ys;
    std::array<std::size_t, All> order;
    for (std::size_t k = 0; k < All; ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return along[a] < along[b]; });
    {
        const std::array<Slot, All> unsorted = entries;
        for (std::size_t k = 0; k < All; ++k)
            entries[k] = unsorted[order[k]];
    }

    // The boxes of the first k entries and of the entries from k on.
    std::array<Kept, All + 1> head, tail;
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

std::optional<SpatialIndex::Slot> SpatialIndex::slotFor(const Entry& e)
{
    // A box beyond the numbers would spoil the boxes of the branches it
    // went into: no query could find it, and it is left out.
    const Box& box = e.box;
    if (!(std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY)))
        return std::nullopt;
    if (size_ == 0) {
        originX_ = box.minX;
        originY_ = box.minY;
    }
    ++size_;
    return Slot{keep(box), e.id, e.id, e.rank, up(e.shows < 0 ? std::max(box.width(), box.height()) : e.shows)};
}

std::vector<SpatialIndex::Slot> SpatialIndex::pack(const std::vector<Slot>& level, bool leaves)
{
    // Sort-tile-recursive: in slices along x, each slice's slots along y,
    // a node to every MaxEntries of them. (Sorted by keys made once.)
    const std::size_t nodes = (level.size() + MaxEntries - 1) / MaxEntries;
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
    const std::size_t perSlice = slices * MaxEntries;
    std::vector<std::pair<double, std::uint32_t>> order(level.size());
    for (std::size_t k = 0; k < level.size(); ++k)
        order[k] = {Finite(level[k].box.minX) + Finite(level[k].box.maxX), static_cast<std::uint32_t>(k)};
    std::sort(order.begin(), order.end());
    for (std::size_t from = 0; from < order.size(); from += perSlice) {
        const auto first = order.begin() + static_cast<std::ptrdiff_t>(from);
        const auto last = order.begin() + static_cast<std::ptrdiff_t>(std::min(from + perSlice, order.size()));
        for (auto o = first; o != last; ++o)
            o->first = Finite(level[o->second].box.minY) + Finite(level[o->second].box.maxY);
        std::sort(first, last);
    }
    std::vector<Slot> above;
    above.reserve(nodes);
    for (std::size_t from = 0; from < order.size(); from += MaxEntries) {
        const std::uint32_t index = newNode();
        Node& n = node(index);
        n.leaf = leaves;
        n.count = static_cast<int>(std::min<std::size_t>(MaxEntries, order.size() - from));
        for (int k = 0; k < n.count; ++k)
            n.entries[static_cast<std::size_t>(k)] = level[order[from + static_cast<std::size_t>(k)].second];
        above.push_back(slotOf(index));
    }
    return above;
}

void SpatialIndex::insert(const std::vector<Entry>& entries)
{
    if (size_ > 0) {
        for (const Entry& e : entries)
            insert(e.box, e.id, e.rank, e.shows);
        return;
    }
    std::vector<Slot> level;
    level.reserve(entries.size());
    for (const Entry& e : entries)
        if (const auto slot = slotFor(e))
            level.push_back(*slot);
    if (level.size() <= static_cast<std::size_t>(MaxEntries)) {
        Node& root = node(root_);
        root.count = static_cast<int>(level.size());
        std::copy(level.begin(), level.end(), root.entries.begin());
        return;
    }
    // Level by level up to one node, the root (the empty one made first
    // is left unused).
    for (bool leaves = true;; leaves = false) {
        std::vector<Slot> above = pack(level, leaves);
        if (above.size() == 1) {
            root_ = above[0].ref;
            return;
        }
        level = std::move(above);
    }
}

void SpatialIndex::insert(const Box& box, Id id, int rank, double shows)
{
    const auto slot = slotFor({box, id, rank, shows});
    if (!slot)
        return;
    const Kept kept = slot->box;
    // Down to the leaf whose branch grows least at each level, the way kept.
    std::array<std::pair<std::uint32_t, int>, MaxHeight> path;
    std::size_t depth = 0;
    std::uint32_t current = root_;
    while (!node(current).leaf) {
        const int k = chooseSlot(node(current), kept);
        path[depth++] = {current, k};
        current = node(current).entries[static_cast<std::size_t>(k)].ref;
    }

    // Into the leaf; a full node splits, and its new sibling goes into the
    // parent in turn. Above the last split, the branches only grow.
    const float showing = slot->shows;
    Slot adding = *slot;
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
            }
            break;
        }
        const auto [parent, k] = path[--depth];
        Slot& branch = node(parent).entries[static_cast<std::size_t>(k)];
        if (split) {
            branch = slotOf(current);
            adding = slotOf(sibling);
        } else {
            branch.box = Union(branch.box, kept);
            branch.shows = std::max(branch.shows, showing);
            if (Outranks(rank, id, branch.rank, branch.best)) {
                branch.best = id;
                branch.rank = rank;
            }
        }
        add = split;
        current = parent;
    }
}

}  // namespace acad
