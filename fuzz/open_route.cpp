#include "open_route.h"

#include <filesystem>
#include <memory>
#include <string>

#include "process_folder.h"
#include "route/model.h"
#include "route/openroute.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "workbook/workbook.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;

// A folder of this process for the files of one input.
const fs::path& folder()
{
    static const fs::path path = MakeProcessFolder("kvt_fuzz_route", Place::Given);
    return path;
}

std::unique_ptr<route::Model> startModel(int dataSet)
{
    auto m = std::make_unique<route::Model>();
    route::ApplyStartValues(*m);
    m->DataSet = static_cast<route::Integer>(dataSet);
    return m;
}

}  // namespace

void OpenRoute(const std::uint8_t* data, std::size_t size, const char* extension)
{
    const fs::path input = folder() / (std::string("route") + extension);
    const fs::path saved = folder() / "route_saved.xlsx";
    WriteBytes(input, data, size);
    for (int dataSet = 0; dataSet <= 1; ++dataSet) {
        std::shared_ptr<wb::Workbook> book;
        std::unique_ptr<route::Model> m = startModel(dataSet);
        try {
            book = wb::Workbook::Open(input);
            route::ReadWholeWorkbook(*m, *book);
        } catch (const wb::Error&) {
            return;  // refused: what the main window shows as a message
        } catch (const route::RouteSheetError&) {
            return;
        }
        // Saved as 保存 saves it; a write refused with a message is a
        // refusal the user is told of.
        try {
            route::WriteProfileSheet(*m, *book);
            route::WriteInlets(*m, *book);
            book->saveAs(saved);
        } catch (const route::RouteSheetError&) {
            continue;
        } catch (const wb::Error&) {
            continue;
        }
        // What was saved opens and reads again.
        try {
            auto again = wb::Workbook::Open(saved);
            std::unique_ptr<route::Model> back = startModel(dataSet);
            route::ReadWholeWorkbook(*back, *again);
            if (back->ProfileRowCount > m->ProfileRowCount)
                Fault("a saved route reads back with more rows than were written");
            if (back->InletCount != m->InletCount)
                Fault("a saved route reads back with another number of inlets");
        } catch (const std::exception& e) {
            Fault(std::string("a saved route does not open again: ") + e.what());
        }
    }
}

}  // namespace fuzzing
