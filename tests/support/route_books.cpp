/*
 * Builds route workbooks for tests. StartModel applies the start values and then sets the data
 * set. RouteBook makes the route's sheets and formats them from a data-set-0 start model. Reopen
 * round-trips a book through a temporary file named by the process id.
 */
#include "support/route_books.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "route/sheetlayout.h"

namespace routetest {

namespace fs = std::filesystem;

route::Model StartModel(int dataSet)
{
    route::Model m;
    route::ApplyStartValues(m);
    m.DataSet = static_cast<route::Integer>(dataSet);
    return m;
}

std::shared_ptr<wb::Workbook> RouteBook()
{
    auto book = wb::Workbook::New();
    route::CreateRouteSheets(*book);
    route::FormatWorkbook(StartModel(), *book);
    return book;
}

std::shared_ptr<wb::Workbook> Reopen(wb::Workbook& book)
{
    const fs::path path = fs::temp_directory_path() / ("kvt_reopen_" + std::to_string(::getpid()) + ".xlsx");
    book.saveAs(path);
    std::shared_ptr<wb::Workbook> again;
    // The file is removed whether Open succeeds or throws, and the exception is passed on.
    try {
        again = wb::Workbook::Open(path);
    } catch (...) {
        fs::remove(path);
        throw;
    }
    fs::remove(path);
    return again;
}

}  // namespace routetest
