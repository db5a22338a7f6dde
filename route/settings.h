#pragma once
// What the settings dialog computes and stores, as plain steps over the route
// model: the whole-route pipe settings, the manhole types, the band layout and
// text sizes, the side tables and the gradient sections. The dialog reads its
// boxes and grid cells into these inputs and calls the steps; every number is
// read with rt::Val and every number text written with rt::GeneralText/StrText.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "route/model.h"

namespace route {

// True when the number that begins the text, rounded halves to even, fits a
// 16-bit integer.
bool FitsInteger(std::string_view text);

// --- Pipe sizes and manhole types ----------------------------------------

// The texts of the four combos of the 基本 page.
struct PipeSettingsInput {
    std::string pipeDia = "200";    // 下水管径, mm
    std::string dropStep = "2";     // 段差コンボ, cm
    std::string sandBed = "100";    // 砂基礎厚コンボ, mm
    std::string decimals = "3";     // 桁コンボ
};

// Writes the combos into the model: the decimals, the outer diameter from the
// pipe table, diameter, drop, outer height and wall of every named row, the
// sand bed of every row. Does not recompute the profile. Throws
// rt::OverflowError when the decimals or the diameter do not fit a 16-bit
// integer (check with FitsInteger first).
void ApplyPipeSettings(Model& m, const PipeSettingsInput& in);

// The three names of the manhole types, (3) left empty.
void SetManholeTypeNames(Model& m);

// The type every row gets from 一括: the name of the chosen type, the empty
// text for a change point.
void SetAllManholeTypes(Model& m, int choice);

// --- Band layout and text sizes ------------------------------------------

// The seven boxes of the band layout, in the order they are filled:
// 位置区間, 位置番号, 位置帯, 位置帯タイトル, タイトル幅, 間隔, 直径.
constexpr int BandLayoutBoxes = 7;
using BandLayoutTexts = std::array<std::string, BandLayoutBoxes>;

// The texts the layout boxes show: centimetres (millimetres for 間隔), each
// with a blank in the place of the sign.
BandLayoutTexts BandLayoutShown(const Model& m);

// Stores the layout boxes back (×10 for the centimetre boxes). A box given as
// nullopt was never filled from the model and leaves its value alone.
void ApplyBandLayout(Model& m, const std::array<std::optional<std::string>, BandLayoutBoxes>& boxes);

// The six band names, in band order.
const std::array<std::string, 6>& BandNames();

// The heights and text sizes of frame "帯名の設定".
struct BandRowTexts {
    std::array<std::string, 6> heights;
    std::string labelSize;   // 文字サイズ(0)
    std::string numberSize;  // 文字サイズ(1)
    std::string titleSize;   // 大きさタイトル
};
BandRowTexts BandRowsShown(const Model& m);
// Throws rt::OverflowError when a rounded size does not fit a 16-bit integer.
void ApplyBandRows(Model& m, const BandRowTexts& in);

// --- Side tables ---------------------------------------------------------

constexpr int BuriedRows = 5;
using BuriedPipeCells = std::array<std::array<std::string, 4>, BuriedRows>;  // 距離, 管底高, 管径, 名称
using BuriedBoxCells = std::array<std::array<std::string, 5>, BuriedRows>;   // 距離, 管底高, 幅, 高, 名称

// The grid rows of the buried utilities as stored: row k - 1 holds utility k,
// the rows after the count are empty.
BuriedPipeCells BuriedPipesShown(const Model& m);
BuriedBoxCells BuriedBoxesShown(const Model& m);

// Takes the utilities whose 管底高 cell is not empty, in grid order.
void ApplyBuriedPipes(Model& m, const BuriedPipeCells& rows);
void ApplyBuriedBoxes(Model& m, const BuriedBoxCells& rows);

// --- Gradient sections ---------------------------------------------------

// The rows of the section grid (its data rows: SectionPointCount when above
// 1, else 5, less the header), each 基準点上流, 基準点下流, 勾配, 管径,
// 路線番号. Recomputes SectionGrade of every section from its slope first.
std::vector<std::array<std::string, 5>> SectionRowsShown(Model& m);

// Stores 管径 and 路線番号 of the sections from the grid's rows (row k - 1 is
// section k), stopping at the last row the grid has. The gradient column is
// display only: SectionGrade keeps what the profile computation gave it.
void ApplySections(Model& m, const std::vector<std::array<std::string, 5>>& rows);

}  // namespace route
