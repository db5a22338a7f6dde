// AutoCAD LT's DDE service as a running LT stand-in serves it: command text
// typed into its command line, and the drawing saved for the user on request.

#include "acad/instance_dde.h"

#include "acadcmd/channel.h"
#include "runtime/cp932.h"
#include "win/process.h"
#include "win/sim.h"

namespace acad {

namespace {

// Compares ASCII letters without regard to case and every other byte exactly, so "system" matches
// "System". Strings of different lengths never match.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

bool Instance::DdeServer::start()
{
    // A second start by the same server succeeds without registering again.
    if (serving())
        return true;
    // The server that owns the name keeps it; this one stays unregistered until a later start
    // finds the name free.
    if (dde::findServer(acadcmd::AcadDdeChannel::Service))
        return false;  // another AutoCAD LT answers already
    dde::registerServer(acadcmd::AcadDdeChannel::Service, *this);
    return true;
}

void Instance::DdeServer::stop()
{
    // Unregisters only when this object holds the name, so stopping, which the destructor also
    // does, never removes another instance's server.
    if (serving())
        dde::unregisterServer(acadcmd::AcadDdeChannel::Service);
}

bool Instance::DdeServer::serving() const { return dde::findServer(acadcmd::AcadDdeChannel::Service) == this; }

bool Instance::DdeServer::servesTopic(std::string_view topic) const
{
    return SameName(topic, acadcmd::AcadDdeChannel::Topic);
}

void Instance::DdeServer::execute(std::string_view, std::string_view bytes)
{
    // A busy instance refuses before the bytes are decoded, so nothing reaches the command line.
    refuseWhenBusy();
    std::string text;
    try {
        text = rt::FromCp932(bytes);
    } catch (const rt::EncodingError& e) {
        throw dde::Error(std::string("AutoCAD LT cannot read the command text: ") + e.what());
    }
    {
        // The text is typed on the instance's own thread; afterInput then runs queued script
        // lines, opens any dialog and informs the observer.
        win::sim::ThreadScope scope(in_.thread_);
        in_.commandLine_.receive(text);
        in_.afterInput();
    }
    ++in_.ddeTransactions_;
    in_.countCommandText(false);
}

std::string Instance::DdeServer::request(std::string_view topic, std::string_view item)
{
    if (!SameName(item, acadcmd::DrawingFilesItem))
        return Server::request(topic, item);
    refuseWhenBusy();
    // The store is created on the first DrawingFiles request, which is why folder() stays empty
    // until then.
    if (!store_)
        store_ = std::make_unique<DrawingStore>(in_.drawingsFolder);
    try {
        const DrawingStore::Saved saved = store_->save(in_.commandLine_);
        return acadcmd::DrawingFilesAnswer(saved.dxf.string(), saved.script.string());
    } catch (const SaveError& e) {
        throw dde::Error(e.what());
    }
}

void Instance::DdeServer::refuseWhenBusy() const
{
    // A hang is checked first, so a hung instance gives no answer even while a dialog is open.
    if (in_.switches.hang)
        throw dde::NoAnswer("AutoCAD LT does not answer.");
    if (in_.dialog_ != 0)
        throw dde::Error("AutoCAD LT is busy: a dialog is open.");
    if (in_.switches.refuseCommands)
        throw dde::Error("AutoCAD LT refused the transaction.");
}

void Instance::startDde()
{
    if (!dde_)
        dde_ = std::make_unique<DdeServer>(*this);
    // The result of start is ignored; servesDde tells whether this instance won the service name.
    dde_->start();
}

void Instance::stopDde()
{
    if (dde_)
        dde_->stop();
}

bool Instance::servesDde() const { return dde_ && dde_->serving(); }

std::filesystem::path Instance::savedFolder() const { return dde_ ? dde_->folder() : std::filesystem::path(); }

}  // namespace acad
