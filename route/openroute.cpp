#include "route/openroute.h"

#include "route/inlets.h"
#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetio.h"

namespace route {

namespace {

void readCase(Model& m, wb::Workbook& book, std::vector<std::string>& messages)
{
    if (ReadWorkbook(m, book).noChangeData)
        messages.emplace_back(NoChangeDataMessage);
}

void layInlets(Model& m, std::vector<std::string>& messages)
{
    for (std::string& text : ComputeInletGeometry(m).messages)
        messages.push_back(std::move(text));
}

}  // namespace

std::vector<std::string> ReadWholeWorkbook(Model& m, wb::Workbook& book)
{
    std::vector<std::string> messages;
    readCase(m, book, messages);
    ReadIpSheet(m, book);
    ReadBoreholeInputs(m, book);
    ReadInlets(m, book);
    RecalcProfile(m);
    // The inlets need the main pipe's inverts of this route.
    layInlets(m, messages);
    return messages;
}

std::vector<std::string> ReadCurrentCase(Model& m, wb::Workbook& book)
{
    std::vector<std::string> messages;
    readCase(m, book, messages);
    RecalcProfile(m);
    // The inlets keep their positions, but the main pipe under them may have
    // moved with the case read again.
    layInlets(m, messages);
    return messages;
}

}  // namespace route
