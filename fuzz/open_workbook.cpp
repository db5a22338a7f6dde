#include "open_workbook.h"

#include <filesystem>
#include <memory>
#include <string>

#include "process_folder.h"
#include "workbook/workbook.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;

// A folder of this process for the files of one input.
const fs::path& folder()
{
    static const fs::path path = MakeProcessFolder("kvt_fuzz", Place::Given);
    return path;
}

// What the readers of the route take from a sheet.
std::size_t readCells(const wb::Sheet& sheet)
{
    std::size_t sum = sheet.lastRow(1, wb::MaxColumns);
    for (const wb::CellPosition& cell : sheet.filledCells()) {
        sum += sheet.text(cell.row, cell.col).size() + sheet.formula(cell.row, cell.col).size();
        sum += sheet.isNumber(cell.row, cell.col) + static_cast<std::size_t>(sheet.number(cell.row, cell.col) != 0);
        sum += static_cast<std::size_t>(sheet.fill(cell.row, cell.col) + sheet.fontSize(cell.row, cell.col) +
                                        sheet.columnWidth(cell.col));
        sum += sheet.borders(cell.row, cell.col).automaticColour;
    }
    return sum;
}

}  // namespace

void OpenWorkbook(const std::uint8_t* data, std::size_t size, const char* extension)
{
    const fs::path input = folder() / (std::string("input") + extension);
    const fs::path saved = folder() / "saved.xlsx";
    WriteBytes(input, data, size);
    std::shared_ptr<wb::Workbook> book;
    try {
        book = wb::Workbook::Open(input);
    } catch (const wb::Error&) {
        return;  // refused: what the main window shows as a message
    }
    volatile std::size_t seen = 0;
    for (int i = 1; i <= book->count(); ++i)
        seen = seen + readCells(book->at(i));

    // Rewritten as a save of the route rewrites its sheet: contents cleared,
    // texts and numbers written, formats set.
    const std::string text = std::string("A\x01_x0041_", 10) + '\0' + "B";
    try {
        wb::Sheet& sheet = book->at(1);
        sheet.clearContents();
        sheet.setText(5, 1, text);
        sheet.setNumber(5, 2, 1.5f);
        sheet.setBorders({4, 1, 6, 3});
        sheet.setFill({4, 1, 4, 3}, 40);
        sheet.setFontSize(2, 2, 22);
        sheet.setColumnWidth(1, 10);
        book->activate(sheet);
        book->saveAs(saved);
    } catch (const wb::Error&) {
        return;
    }
    try {
        auto again = wb::Workbook::Open(saved);
        if (again->at(1).text(5, 1) != text || again->at(1).text(5, 2) != "1.5")
            Fault("a saved workbook gives back other cells");
        for (int i = 1; i <= again->count(); ++i)
            seen = seen + readCells(again->at(i));
    } catch (const wb::Error& e) {
        Fault(std::string("a saved workbook does not open again: ") + e.what());
    }
}

}  // namespace fuzzing
