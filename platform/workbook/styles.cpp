// The cell formats and the shared strings of an .xlsx package.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "workbook/package.h"

namespace wb::detail {

namespace {

// Excel's standard palette, colour index 1..56, as RGB.
constexpr std::array<unsigned, 57> Palette{
    0x000000,  // (unused index 0)
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  // 1..8
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,  // 9..16
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,  // 17..24
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,  // 25..32
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,  // 33..40
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,  // 41..48
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,  // 49..56
};

// Both overloads set an existing attribute in place, so it keeps its position, and append it only
// when absent.
void setAttribute(pugi::xml_node node, const char* name, const char* value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value);
}

void setAttribute(pugi::xml_node node, const char* name, unsigned value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value);
}

Line lineOf(pugi::xml_node edge)
{
    // A missing edge element or style reads as None; any style but thin or hair is Other.
    std::string style = edge.attribute("style").value();
    if (style.empty() || style == "none")
        return Line::None;
    if (style == "thin")
        return Line::Thin;
    if (style == "hair")
        return Line::Hair;
    return Line::Other;
}

const char* styleOf(Line line)
{
    // Other is written back as medium; None yields nullptr, which withBorders takes as an edge
    // without a style.
    switch (line) {
    case Line::Thin:
        return "thin";
    case Line::Hair:
        return "hair";
    case Line::Other:
        return "medium";
    case Line::None:
        break;
    }
    return nullptr;
}

bool automaticColour(pugi::xml_node edge)
{
    pugi::xml_node color = edge.child("color");
    if (!color)
        return true;
    // An edge with no <color>, with auto set, or with indexed 64 counts as automatic; as_int(-1)
    // keeps a missing indexed from matching 64.
    return color.attribute("auto").as_bool() || color.attribute("indexed").as_int(-1) == 64;
}

int indexOfColour(pugi::xml_node color)
{
    if (!color)
        return 0;
    if (pugi::xml_attribute indexed = color.attribute("indexed")) {
        int n = indexed.as_int();
        // Indexed colours 8 to 63 map to palette indices 1 to 56 (n − 7); any other index gives 0.
        return n >= 8 && n < 64 ? n - 7 : 0;
    }
    std::string rgb = color.attribute("rgb").value();
    // An eight-digit ARGB value drops its alpha pair; the result is the lowest palette index with
    // that RGB, so a colour listed twice reads as its first index, and 0 when none matches.
    if (rgb.size() == 8)
        rgb.erase(0, 2);
    if (rgb.size() != 6)
        return 0;
    unsigned value = static_cast<unsigned>(std::strtoul(rgb.c_str(), nullptr, 16));
    for (int i = 1; i <= 56; ++i)
        if (Palette[static_cast<std::size_t>(i)] == value)
            return i;
    return 0;
}

pugi::xml_node listNode(pugi::xml_node root, const char* name)
{
    // Creates an empty list element when the styles part has none, so later appends have a parent.
    pugi::xml_node node = root.child(name);
    return node ? node : root.append_child(name);
}

// A text that two nodes share exactly when they hold the same: the element's
// name, its attributes in name order, and its children in their order.
void appendContent(std::string& out, pugi::xml_node node)
{
    // Text nodes are quoted and every element closes with "</>", so nesting stays unambiguous in
    // the flat key.
    if (node.type() != pugi::node_element) {
        out += '"';
        out += node.value();
        out += '"';
        return;
    }
    out += '<';
    out += node.name();
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    for (pugi::xml_attribute a : node.attributes())
        attributes.emplace_back(a.name(), a.value());
    // Sorting makes attribute order irrelevant: <a x="1" y="2"/> and <a y="2" x="1"/> give the
    // same key.
    std::sort(attributes.begin(), attributes.end());
    for (const auto& [name, value] : attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        out += value;
        out += '"';
    }
    out += '>';
    for (pugi::xml_node child : node.children())
        appendContent(out, child);
    out += "</>";
}

std::string contentKey(pugi::xml_node node)
{
    std::string key;
    appendContent(key, node);
    return key;
}

}  // namespace

// ---------------------------------------------------------------- styles

void StyleTable::load(pugi::xml_document& doc)
{
    pugi::xml_node root = doc.child("styleSheet");
    fontsNode_ = listNode(root, "fonts");
    fillsNode_ = listNode(root, "fills");
    bordersNode_ = listNode(root, "borders");
    xfsNode_ = listNode(root, "cellXfs");
    // Rebuilds each list and its content index from the part; emplace keeps the first index of
    // equal nodes, the one intern returns later.
    for (auto [list, nodes, index, tag] :
         {std::tuple{fontsNode_, &fonts_, &fontIndex_, "font"}, std::tuple{fillsNode_, &fills_, &fillIndex_, "fill"},
          std::tuple{bordersNode_, &borders_, &borderIndex_, "border"}, std::tuple{xfsNode_, &xfs_, &xfIndex_, "xf"}}) {
        nodes->clear();
        index->clear();
        for (pugi::xml_node node : list.children(tag)) {
            index->emplace(contentKey(node), static_cast<std::uint32_t>(nodes->size()));
            nodes->push_back(node);
        }
    }
    // The default format is interned, which appends it to cellXfs and marks the table changed.
    if (xfs_.empty()) {
        // A cell format 0 must exist for cells without a style.
        scratch_.reset();
        pugi::xml_node xf = scratch_.append_child("xf");
        for (const char* name : {"numFmtId", "fontId", "fillId", "borderId"})
            xf.append_attribute(name) = 0;
        intern(xfsNode_, xfs_, xfIndex_, xf);
    }
}

pugi::xml_node StyleTable::child(pugi::xml_node xf, const char* idAttr, const std::vector<pugi::xml_node>& list) const
{
    // A missing id reads as 0; an id past the list gives a null node, on which pugixml lookups
    // return empty nodes and defaults.
    unsigned id = xf.attribute(idAttr).as_uint();
    return id < list.size() ? list[id] : pugi::xml_node();
}

double StyleTable::fontSize(std::uint32_t xf) const
{
    // Unknown formats, fonts without sz, and a missing val all fall back to 11 points.
    if (xf >= xfs_.size())
        return 11;
    pugi::xml_node font = child(xfs_[xf], "fontId", fonts_);
    return font.child("sz").attribute("val").as_double(11);
}

Borders StyleTable::borders(std::uint32_t xf) const
{
    Borders result;
    if (xf >= xfs_.size())
        return result;
    pugi::xml_node border = child(xfs_[xf], "borderId", borders_);
    pugi::xml_node edges[] = {border.child("left"), border.child("top"), border.child("right"), border.child("bottom")};
    Line* lines[] = {&result.left, &result.top, &result.right, &result.bottom};
    // Edges are read left, top, right, bottom; any drawn edge with an explicit colour clears
    // automaticColour, and undrawn edges never do.
    for (int i = 0; i < 4; ++i) {
        *lines[i] = lineOf(edges[i]);
        if (*lines[i] != Line::None && !automaticColour(edges[i]))
            result.automaticColour = false;
    }
    return result;
}

int StyleTable::fillIndex(std::uint32_t xf) const
{
    if (xf >= xfs_.size())
        return 0;
    pugi::xml_node pattern = child(xfs_[xf], "fillId", fills_).child("patternFill");
    // Only a solid pattern fill reports a colour; no fill or any other pattern gives 0.
    if (std::strcmp(pattern.attribute("patternType").value(), "solid") != 0)
        return 0;
    return indexOfColour(pattern.child("fgColor"));
}

std::uint32_t StyleTable::intern(pugi::xml_node list, std::vector<pugi::xml_node>& nodes,
                                 std::unordered_map<std::string, std::uint32_t>& index, pugi::xml_node node)
{
    // Content equal to a listed node returns that node's index, so applying the same format again
    // appends nothing.
    std::string key = contentKey(node);
    if (auto it = index.find(key); it != index.end())
        return it->second;
    // A new node is copied into the part, the list's count attribute follows the new size, and the
    // table is marked changed.
    nodes.push_back(list.append_copy(node));
    setAttribute(list, "count", static_cast<unsigned>(nodes.size()));
    changed_ = true;
    const auto id = static_cast<std::uint32_t>(nodes.size() - 1);
    index.emplace(std::move(key), id);
    return id;
}

std::uint32_t StyleTable::derive(std::uint32_t xf, const char* idAttr, const char* applyAttr, std::uint32_t id)
{
    // Formats past the table fall back to format 0, which load ensures exists.
    if (xf >= xfs_.size())
        xf = 0;
    // One cache for the three kinds of change: the attribute's first letters tell them apart.
    std::uint64_t kind = idAttr[0] == 'b' ? 2 : idAttr[2] == 'n' ? 0 : 1;  // borderId, fontId, fillId
    // Format and change kind share one key: format 5 with fillId gives 5 << 2 | 1 = 21.
    std::uint64_t what = (static_cast<std::uint64_t>(xf) << 2) | kind;
    auto key = std::pair{what, id};
    if (auto it = xfCache_.find(key); it != xfCache_.end())
        return it->second;
    // A format already stating that id is returned as is; the presence check stops a missing
    // attribute, read as 0, from matching id 0.
    if (xfs_[xf].attribute(idAttr).as_uint() == id && xfs_[xf].attribute(idAttr))
        return xfCache_[key] = xf;
    // Otherwise a copy with the new id and its apply flag set to 1 is interned, so cells needing
    // the same combination share one format.
    scratch_.reset();
    pugi::xml_node candidate = scratch_.append_copy(xfs_[xf]);
    setAttribute(candidate, idAttr, id);
    setAttribute(candidate, applyAttr, "1");
    return xfCache_[key] = intern(xfsNode_, xfs_, xfIndex_, candidate);
}

std::uint32_t StyleTable::withFontSize(std::uint32_t xf, double points)
{
    // Cached by the format's own font and the size, so the derived font keeps the base font's
    // other properties.
    std::uint32_t base = xf < xfs_.size() ? xfs_[xf].attribute("fontId").as_uint() : 0;
    auto key = std::pair{base, points};
    std::uint32_t font;
    if (auto it = fontCache_.find(key); it != fontCache_.end()) {
        font = it->second;
    } else {
        scratch_.reset();
        pugi::xml_node source = base < fonts_.size() ? fonts_[base] : pugi::xml_node();
        // An unknown base font starts from an empty <font>.
        pugi::xml_node candidate = source ? scratch_.append_copy(source) : scratch_.append_child("font");
        pugi::xml_node size = candidate.child("sz");
        // A new sz goes first in the font; an existing sz loses all attributes but the new val.
        if (!size)
            size = candidate.prepend_child("sz");
        size.remove_attributes();
        size.append_attribute("val") = points;
        font = fontCache_[key] = intern(fontsNode_, fonts_, fontIndex_, candidate);
    }
    return derive(xf, "fontId", "applyFont", font);
}

std::uint32_t StyleTable::withBorders(std::uint32_t xf, const Borders& borders)
{
    // Packs the four edges two bits apart, left lowest, as the cache key; the border node depends
    // only on the edges, not on the cell's format.
    int code = static_cast<int>(borders.left) | static_cast<int>(borders.top) << 2 |
               static_cast<int>(borders.right) << 4 | static_cast<int>(borders.bottom) << 6;
    std::uint32_t id;
    if (auto it = borderCache_.find(code); it != borderCache_.end()) {
        id = it->second;
    } else {
        scratch_.reset();
        pugi::xml_node border = scratch_.append_child("border");
        // Edge elements are written left, right, top, bottom, then an empty diagonal, whatever
        // Borders' field order; an undrawn edge is an empty element.
        const std::pair<const char*, Line> edges[] = {
            {"left", borders.left}, {"right", borders.right}, {"top", borders.top}, {"bottom", borders.bottom}};
        for (auto [name, line] : edges) {
            pugi::xml_node edge = border.append_child(name);
            if (const char* style = styleOf(line)) {
                edge.append_attribute("style") = style;
                edge.append_child("color").append_attribute("auto") = "1";
            }
        }
        border.append_child("diagonal");
        id = borderCache_[code] = intern(bordersNode_, borders_, borderIndex_, border);
    }
    return derive(xf, "borderId", "applyBorder", id);
}

std::uint32_t StyleTable::withFill(std::uint32_t xf, int colorIndex)
{
    std::uint32_t id;
    // Cached per colour index; Sheet::setFill checks 1 to 56 beforehand, keeping the palette
    // lookup inside the array.
    if (auto it = fillCache_.find(colorIndex); it != fillCache_.end()) {
        id = it->second;
    } else {
        // Stored as the palette's RGB: an indexed colour in .xlsx is the index
        // plus 7, which readers do not all agree on.
        char rgb[16];
        // A palette entry 0x123456 is written as "FF123456", an opaque ARGB value.
        std::snprintf(rgb, sizeof rgb, "FF%06X", Palette[static_cast<std::size_t>(colorIndex)]);
        scratch_.reset();
        pugi::xml_node fill = scratch_.append_child("fill");
        pugi::xml_node pattern = fill.append_child("patternFill");
        // The fill is built from scratch rather than from the format's current fill, so equal
        // colours always build equal nodes.
        pattern.append_attribute("patternType") = "solid";
        pattern.append_child("fgColor").append_attribute("rgb") = rgb;
        pattern.append_child("bgColor").append_attribute("indexed") = 64;
        id = fillCache_[colorIndex] = intern(fillsNode_, fills_, fillIndex_, fill);
    }
    return derive(xf, "fillId", "applyFill", id);
}

// ---------------------------------------------------------------- strings

void SharedStrings::load(pugi::xml_document& doc)
{
    // Creates the sst root when the part has none, so add always has a parent.
    root_ = doc.child("sst");
    if (!root_)
        root_ = doc.append_child("sst");
    texts_.clear();
    index_.clear();
    for (pugi::xml_node si : root_.children("si")) {
        // A string's text is its plain <t> plus each run's <t>, decoded; emplace keeps the first
        // position of duplicate texts.
        std::string text = si.child("t").text().get();
        for (pugi::xml_node run : si.children("r"))
            text += run.child("t").text().get();
        text = DecodeXstring(text);
        index_.emplace(text, static_cast<std::uint32_t>(texts_.size()));
        texts_.push_back(std::move(text));
    }
}

std::uint32_t SharedStrings::add(const std::string& text)
{
    // Texts already present, loaded or added, return their index without growing the table.
    if (auto it = index_.find(text); it != index_.end())
        return it->second;
    pugi::xml_node t = root_.append_child("si").append_child("t");
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Leading or trailing blanks get xml:space="preserve" so XML readers keep them.
    if (!text.empty() && (blank(text.front()) || blank(text.back())))
        t.append_attribute("xml:space") = "preserve";
    t.text().set(EncodeXstring(text).c_str());
    std::uint32_t index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    index_.emplace(text, index);
    // Both counts are set to the number of entries.
    setAttribute(root_, "uniqueCount", static_cast<unsigned>(texts_.size()));
    setAttribute(root_, "count", static_cast<unsigned>(texts_.size()));
    changed_ = true;
    return index;
}

}  // namespace wb::detail
