// Legacy .xls workbooks, read for their values through libfreexl.

#include <freexl.h>

#include "runtime/numtext.h"
#include "workbook/package.h"

namespace wb::detail {

namespace {

struct XlsHandle {
    const void* handle = nullptr;
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

}  // namespace

void ReadXls(const std::filesystem::path& path, std::vector<std::unique_ptr<SheetData>>& sheets)
{
    XlsHandle xls;
    int status = freexl_open(path.c_str(), &xls.handle);
    if (status != FREEXL_OK)
        throw FileError("ブックを開けません: " + path.string() + "（Excel 97-2003 のブックとして読めません。コード " +
                        std::to_string(status) + "）");
    unsigned int count = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw FileError("ブックのシートを数えられません: " + path.string());
    for (unsigned short index = 0; index < count; ++index) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.handle, index) != FREEXL_OK)
            throw FileError("ブックのシートを読めません: " + path.string());
        auto sheet = NewSheet(name ? name : "Sheet" + std::to_string(index + 1));
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(xls.handle, &rows, &cols) != FREEXL_OK)
            throw FileError("シート「" + sheet->name + "」を読めません: " + path.string());
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                    continue;
                Cell cell;
                cell.edited = true;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = Kind::Number;
                    cell.value = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = Kind::Number;
                    cell.value = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (value.value.text_value && *value.value.text_value) {
                        cell.kind = Kind::Text;
                        cell.text = value.value.text_value;
                    }
                    break;
                default:
                    break;
                }
                if (cell.kind != Kind::Empty)
                    sheet->cells.emplace_hint(sheet->cells.end(), CellKey(static_cast<int>(r) + 1, c + 1),
                                              std::move(cell));
            }
        sheet->cellsChanged = true;
        sheets.push_back(std::move(sheet));
    }
}

}  // namespace wb::detail
