// AutoCAD LT's DDE service as the LT stand-in serves it, and the program's
// reader of its answer. The first byte chooses the language and whether the
// stand-in is asked for its drawing files at the end; the rest is cut into
// execute transactions at every byte 0xFF. Any bytes are typed or refused
// without a fault; an answer names two files that exist and reads back as
// the program reads it. The whole input is also read as an answer: read back
// whole within the drawings folder, or refused with a reason, and then its
// files looked at.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "acad/instance.h"
#include "acadcmd/channel.h"
#include "dde/link.h"
#include "dde/server.h"
#include "win/process.h"
#include "win/sim.h"

namespace fs = std::filesystem;

namespace {

// The folder the stand-in saves below: the run's own, or a temporary one.
fs::path DrawingsFolder()
{
    const char* dir = std::getenv("KVT_FUZZ_DIR");
    return (dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "lt_dde_fuzz") / "drawings";
}

// An answer is read back whole, naming two files of one folder directly
// inside the drawings folder, or refused with a reason.
void ReadAsAnswer(std::string_view bytes)
{
    using State = acadcmd::DrawingFiles::State;
    const fs::path drawings = DrawingsFolder();
    const acadcmd::DrawingFiles files = acadcmd::ReadDrawingFilesAnswer(bytes, drawings);
    if (files.state == State::Refused) {
        if (files.error.empty() || !files.dxf.empty() || !files.script.empty())
            std::abort();
        return;
    }
    if (files.state != State::Saved || acadcmd::DrawingFilesAnswer(files.dxf, files.script) != bytes ||
        fs::path(files.dxf).parent_path().parent_path() != drawings ||
        fs::path(files.script).parent_path() != fs::path(files.dxf).parent_path())
        std::abort();
    // The files it names, looked at on disk: kept as they are, or refused
    // with a reason.
    const acadcmd::DrawingFiles checked = acadcmd::CheckDrawingFiles(files);
    if (checked.state == State::Saved ? checked.dxf != files.dxf || checked.script != files.script
                                      : checked.state != State::Refused || checked.error.empty() ||
                                            !checked.dxf.empty() || !checked.script.empty())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    ReadAsAnswer(in);
    const auto language = data[0] & 1 ? acad::Language::Japanese : acad::Language::English;
    const bool ask = (data[0] & 2) != 0;

    std::shared_ptr<acad::Instance> instance;
    win::sim::SpawnProgram(acad::MakeAcadProgram(acad::Release::LT98, language, {},
                                                 [&instance](std::shared_ptr<acad::Instance> i) {
                                                     i->drawingsFolder = DrawingsFolder();
                                                     instance = i;
                                                 }));
    win::sim::RunPrograms();
    if (!instance || !instance->servesDde())
        std::abort();

    dde::ClientLink link;
    link.setLinkTopic(std::string(acadcmd::AcadDdeChannel::Service) + "|" + acadcmd::AcadDdeChannel::Topic);
    link.setLinkMode(dde::ClientLink::Manual);
    int taken = 0;
    while (true) {
        const std::size_t end = in.find('\xFF');
        try {
            link.execute(in.substr(0, end));
            ++taken;
        } catch (const dde::Error&) {
            // Bytes that are not code page 932, or a dialog a command opened.
        }
        if (!link.isOpen() || !instance->running())
            std::abort();  // nothing typed ends AutoCAD LT
        if (end == std::string_view::npos)
            break;
        in.remove_prefix(end + 1);
    }
    if (instance->ddeTransactions() != taken)
        std::abort();
    if (ask) {
        try {
            const std::string answer = link.request(acadcmd::DrawingFilesItem);
            const auto files = acadcmd::CheckDrawingFiles(acadcmd::ReadDrawingFilesAnswer(answer, DrawingsFolder()));
            if (files.state != acadcmd::DrawingFiles::State::Saved || !fs::is_regular_file(files.dxf) ||
                !fs::is_regular_file(files.script))
                std::abort();
        } catch (const dde::UnknownItem&) {
            std::abort();
        } catch (const dde::Error&) {
            // A drawing the script cannot hold, or a dialog open.
        }
        std::error_code ec;
        if (!instance->savedFolder().empty())
            fs::remove_all(instance->savedFolder(), ec);
    }
    win::sim::ResetDesktop();
    if (dde::findServer(acadcmd::AcadDdeChannel::Service))
        std::abort();  // the service ends with the process
    return 0;
}
