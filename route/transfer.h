#pragma once
// The transfer of the computed route into the quantity sheets of the open
// workbook: one record per pipe span into 本管データ and one per manhole into
// 人孔データ, two sheet rows per record (当初 and 変更 interleaved). The program
// never creates these sheets; a workbook without them gets a message.

#include <string>

namespace wb {
class Workbook;
}

namespace route {

struct Model;

inline constexpr const char* MainPipeSheet = "本管データ";
inline constexpr const char* ManholeSheet = "人孔データ";

// The sheet row of record r of each sheet in data set d (0 当初, 1 変更).
inline int MainPipeRecordRow(int r, int d) { return 2 * r + 20 + d; }
inline int ManholeRecordRow(int r, int d) { return 2 * r + 4 + d; }

// Shown when an end row lies beyond the profile.
inline constexpr const char* EndRowMessage = "コンバートをするデーター数が違います。終了行の確認をしてください。";

struct TransferResult {
    bool done = false;
    std::string message;   // why nothing was written; empty when done
};

// Writes the records the transfer settings of the model ask for (TransferMode,
// TransferStartRow, TransferEndRow, TransferInsertRow, TransferErase) from the
// values of the last computation, in the current data set. Checks everything
// first and writes nothing when a sheet is missing, a start row lies before
// the first profile row or a record would land above the sheet's first row.
TransferResult WriteQuantitySheets(const Model& m, wb::Workbook& book);

// The transfer into the model's open workbook.
TransferResult TransferQuantityData(const Model& m);

}  // namespace route
