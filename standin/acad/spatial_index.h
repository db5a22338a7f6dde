#pragma once
// An index of the boxes a drawing's entities cover, for finding those that
// meet a rectangle (the part of the drawing a window shows) without looking
// at the others: an R-tree, grown one entry at a time as the drawing grows
// (an entry added never moves the others out of the tree; a full node splits
// in two), or packed at once with the entries of a drawing that exists
// already. Each entry is a box in drawing units with a number the caller
// gives it (its own index of the entity), a rank, and the size it shows at.
//
// A query may also stop at what is too small to tell apart, asked with a
// size (a window asks with the size of its pixel): a group of entries (a
// branch of the tree) whose box is smaller than that both ways is handed
// over as one, with its entry of the highest rank (the lowest number among
// equals), and so is a single entry that small; the window draws one dot
// for it. An entry of rank 0 shows nothing when it is smaller than that: a
// branch of such entries only is passed over whole. (An entry shows at the
// size of its box, or smaller: a text is as large as its letters are high.)

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace acad {

struct Box {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;

    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    bool meets(const Box& o) const { return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY; }
    // Smaller than `size` both ways.
    bool within(double size) const { return width() < size && height() < size; }
    bool operator==(const Box&) const = default;
};

class SpatialIndex {
public:
    using Id = std::uint32_t;

    SpatialIndex();

    // Adds an entry. (The box is taken as given: its min below its max; one
    // that is not finite is left out.)
    // `shows`: the size it shows at, no larger than its box's larger side;
    // by default that side.
    void insert(const Box& box, Id id, int rank = 0, double shows = -1);
    // Adds entries that arrive together (a drawing a window opens on): into
    // an empty index packed at once, sorted into leaves along x and then y
    // and those into branches alike; otherwise one by one.
    struct Entry {
        Box box;
        Id id = 0;
        int rank = 0;
        double shows = -1;
    };
    void insert(const std::vector<Entry>& entries);
    std::size_t size() const { return size_; }

    // Calls found(id) for every entry whose box meets `area` (and for some
    // whose box passes within a ten-millionth of the drawing's size of it).
    template <class Found>
    void query(const Box& area, Found&& found) const
    {
        query(area, 0, found, [](const Box&, Id, int) {});
    }
    // The same, except that a branch or entry whose box meets `area` and is
    // smaller than `small` both ways goes to small(box, id, rank) as one,
    // with its entry of the highest rank; and one whose entries are all of
    // rank 0 and show smaller than `small` is passed over.
    template <class Found, class Small>
    void query(const Box& area, double small, Found&& found, Small&& tiny) const;

    // Entries a node holds before it splits, and at least after a split.
    static constexpr int MaxEntries = 16;
    static constexpr int MinEntries = 6;
    // Levels of nodes at most: a node split keeps MinEntries in each half,
    // so this many levels hold more entries than an Id can number.
    static constexpr int MaxHeight = 16;

private:
    // The boxes are kept in single precision about the first entry's
    // corner (a drawing far from its origin keeps its detail), each rounded
    // outwards: a box kept holds the box given, so that a query never
    // misses what it should find, nor takes a box for smaller than it is.
    struct Kept {
        float minX = 0;
        float minY = 0;
        float maxX = 0;
        float maxY = 0;

        bool meets(const Kept& o) const { return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY; }
        // (The sides in double: a single's difference could round down.)
        bool within(float size) const
        {
            return static_cast<double>(maxX) - minX < size && static_cast<double>(maxY) - minY < size;
        }
    };
    // One entry of a node: in a leaf, an entry of the index; above, a node
    // below it, with the highest ranked entry of its branch.
    struct Slot {
        Kept box;
        std::uint32_t ref = 0;  // the entry's number, or the node's index
        Id best = 0;            // the entry of the highest rank at or below
        int rank = 0;
        float shows = 0;  // the largest an entry at or below shows (rounded up)
    };
    struct Node {
        int count = 0;
        bool leaf = true;
        std::array<Slot, MaxEntries> entries;
    };

    Kept keep(const Box& box) const;
    Box given(const Kept& box) const;
    // A single below `v`, and one above it.
    static float down(double v);
    static float up(double v);

    // The slot that stands for a node in its parent.
    Slot slotOf(std::uint32_t node) const;
    // Splits the entries of a full node and `extra` between it and a new node,
    // which it returns.
    std::uint32_t split(std::uint32_t node, const Slot& extra);
    int chooseSlot(const Node& node, const Kept& box) const;
    // The slot of an entry, or none for a box that is not finite.
    std::optional<Slot> slotFor(const Entry& e);
    // Nodes holding `level`'s slots, packed: the slots that stand for them.
    std::vector<Slot> pack(const std::vector<Slot>& level, bool leaves);

    // The nodes, in blocks that stay where they are as more are added (a
    // drawing's index grows to megabytes: no copying them all over).
    static constexpr std::uint32_t BlockNodes = 128;
    Node& node(std::uint32_t index) { return blocks_[index / BlockNodes][index % BlockNodes]; }
    const Node& node(std::uint32_t index) const { return blocks_[index / BlockNodes][index % BlockNodes]; }
    std::uint32_t newNode();

    std::vector<std::unique_ptr<Node[]>> blocks_;
    std::uint32_t nodes_ = 0;
    std::uint32_t root_ = 0;
    std::size_t size_ = 0;
    double originX_ = 0;  // the first entry's corner
    double originY_ = 0;
};

inline bool Outranks(int rank, SpatialIndex::Id id, int otherRank, SpatialIndex::Id otherId)
{
    return rank > otherRank || (rank == otherRank && id < otherId);
}

template <class Found, class Small>
void SpatialIndex::query(const Box& area, double small, Found&& found, Small&& tiny) const
{
    if (size_ == 0)
        return;
    const Kept in = keep(area);
    const float least = small > 0 ? down(small) : 0;
    // Depth first, without recursion: each level holds at most a node's
    // entries on the stack.
    std::array<std::uint32_t, MaxHeight * MaxEntries> stack;
    std::size_t depth = 0;
    stack[depth++] = root_;
    while (depth > 0) {
        const Node& node = this->node(stack[--depth]);
        for (int k = 0; k < node.count; ++k) {
            const Slot& s = node.entries[static_cast<std::size_t>(k)];
            if (!s.box.meets(in))
                continue;
            if (s.box.within(least))
                tiny(given(s.box), s.best, s.rank);
            else if (s.rank == 0 && s.shows < least)
                continue;  // nothing in it shows
            else if (node.leaf)
                found(s.ref);
            else
                stack[depth++] = s.ref;
        }
    }
}

}  // namespace acad
