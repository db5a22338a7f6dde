// Opening an .xlsx workbook: any bytes, read, written back, read again.
#include <cstddef>
#include <cstdint>

#include "open_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::OpenWorkbook(data, size, ".xlsx");
    return 0;
}
