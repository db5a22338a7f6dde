#include "route/openroute.h"

#include "route/inlets.h"
#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"

namespace route {

namespace {

// Reads the current case; true when the 変更 case read has no rows (the
// user has been told so).
bool readCase(Model& m, wb::Workbook& book, std::vector<std::string>& messages)
{
    if (!ReadWorkbook(m, book).noChangeData)
        return false;
    messages.emplace_back(NoChangeDataMessage);
    return true;
}

// Lays out the inlets on the case read. A case without rows has been named
// already: that it has no stations for the inlets is the same news.
void layInlets(Model& m, std::vector<std::string>& messages, bool noRows)
{
    for (std::string& text : ComputeInletGeometry(m).messages)
        if (!(noRows && text == NoStationsMessage))
            messages.push_back(std::move(text));
}

}  // namespace

std::vector<std::string> ReadWholeWorkbook(Model& m, wb::Workbook& book)
{
    std::vector<std::string> messages;
    // A workbook recognised by its captions keeps its layout when a caption
    // is cleared later.
    MarkSideTableLayout(book);
    const bool noRows = readCase(m, book, messages);
    ReadIpSheet(m, book);
    ReadBoreholeInputs(m, book);
    ReadInlets(m, book);
    RecalcProfile(m);
    // The inlets need the main pipe's inverts of this route.
    layInlets(m, messages, noRows);
    return messages;
}

std::vector<std::string> ReadCurrentCase(Model& m, wb::Workbook& book)
{
    std::vector<std::string> messages;
    const bool noRows = readCase(m, book, messages);
    RecalcProfile(m);
    // The inlets keep their positions, but the main pipe under them may have
    // moved with the case read again.
    layInlets(m, messages, noRows);
    return messages;
}

}  // namespace route
