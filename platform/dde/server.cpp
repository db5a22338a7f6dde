/*
 * Holds one process-wide map from case-folded service name to a registered server pointer and a
 * serial drawn from a counter that only grows. Every lookup folds the name the same way, so "Svc"
 * and "SVC" find the same entry. The serial lets a link tell one registration from a later one
 * under the same name. Recorder is a server that keeps what it is sent and can be told to refuse.
 */
#include "dde/server.h"

#include <map>

#include "runtime/cp932.h"

namespace dde {

namespace {

// Lowers ASCII A to Z only; every other byte, multibyte text included, stays as it is: "Foo.DDE"
// becomes "foo.dde".
std::string folded(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

struct Registration {
    Server* server = nullptr;
    std::uint64_t serial = 0;
};

std::map<std::string, Registration>& registry()
{
    // A function-local static, so the map exists from its first use on.
    static std::map<std::string, Registration> servers;
    return servers;
}

std::uint64_t nextSerial()
{
    // Pre-incremented from 0, so the first serial is 1 and 0 is never given out; 0 is what
    // registrationOf reports for an unregistered name.
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace

std::string Server::request(std::string_view topic, std::string_view item)
{
    throw UnknownItem("The DDE topic \"" + std::string(topic) + "\" has no item \"" + std::string(item) + "\".");
}

void registerServer(std::string_view service, Server& server)
{
    // Registering the same server again under the same name changes nothing and keeps its serial,
    // so links to it stay open; a different server throws and leaves the existing entry.
    auto [it, inserted] = registry().emplace(folded(service), Registration{&server, 0});
    if (!inserted && it->second.server != &server)
        throw Error("The DDE service \"" + std::string(service) + "\" is already served.");
    if (inserted)
        it->second.serial = nextSerial();
}

// Erasing a name that is not registered does nothing.
void unregisterServer(std::string_view service) { registry().erase(folded(service)); }

void unregisterAllServers() { registry().clear(); }

Server* findServer(std::string_view service)
{
    auto it = registry().find(folded(service));
    return it == registry().end() ? nullptr : it->second.server;
}

std::uint64_t registrationOf(std::string_view service)
{
    auto it = registry().find(folded(service));
    return it == registry().end() ? 0 : it->second.serial;
}

ScopedRegistration::ScopedRegistration(std::string_view service, Server& server) : service_(service)
{
    registerServer(service, server);
}

ScopedRegistration::~ScopedRegistration() { unregisterServer(service_); }

bool Recorder::servesTopic(std::string_view topic) const
{
    // An empty topic matches every topic.
    return topic_.empty() || folded(topic) == folded(topic_);
}

void Recorder::execute(std::string_view topic, std::string_view bytes)
{
    // Counts refused calls too: after failFrom(2), calls 0 and 1 are kept and every later one
    // throws and is not stored.
    int index = received_++;
    if (failFrom_ >= 0 && index >= failFrom_)
        throw Error("The DDE server refused the transaction.");
    transactions_.push_back({std::string(topic), std::string(bytes)});
}

std::vector<std::string> Recorder::texts() const
{
    std::vector<std::string> out;
    out.reserve(transactions_.size());
    for (const Transaction& t : transactions_)
        out.push_back(rt::FromCp932(t.bytes));
    return out;
}

}  // namespace dde
