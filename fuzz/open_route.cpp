#include "open_route.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "route/model.h"
#include "route/openroute.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "workbook/workbook.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;

// A folder of this process for the files of one input: under KVT_FUZZ_DIR
// when set, else in memory when it can.
const fs::path& folder()
{
    static const fs::path path = [] {
        const char* given = std::getenv("KVT_FUZZ_DIR");
        fs::path base = given ? fs::path(given)
                              : fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path dir = base / ("kvt_fuzz_route_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        return dir;
    }();
    return path;
}

[[noreturn]] void fault(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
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
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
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
                fault("a saved route reads back with more rows than were written");
            if (back->InletCount != m->InletCount)
                fault("a saved route reads back with another number of inlets");
        } catch (const std::exception& e) {
            fault(std::string("a saved route does not open again: ") + e.what());
        }
    }
}

}  // namespace fuzzing
