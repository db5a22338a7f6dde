// Opening a legacy .xls workbook: the reader in its child process, the cells
// it sends back, written back as .xlsx and read again. Inputs that begin as a
// zip file would take the .xlsx reader instead.
#include <cstddef>
#include <cstdint>

#include "open_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 2 && data[0] == 'P' && data[1] == 'K')
        return 0;
    fuzzing::OpenWorkbook(data, size, ".xls");
    return 0;
}
