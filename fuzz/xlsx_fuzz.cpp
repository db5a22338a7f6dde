// Opening an .xlsx workbook: any bytes, read, written back, read again; and
// the route read from it as opening a route workbook does, saved and read
// again.
#include <cstddef>
#include <cstdint>

#include "open_route.h"
#include "open_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::OpenWorkbook(data, size, ".xlsx");
    fuzzing::OpenRoute(data, size, ".xlsx");
    return 0;
}
