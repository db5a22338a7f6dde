/*
 * Keeps the client side of one conversation as a "service|topic" string, a mode and the registry
 * serial captured when it opened. Every transaction goes through server(), which compares that
 * serial with the registry's current one, so a server that left, or was replaced under the same
 * name, leaves the link closed. A failed transaction is rethrown, after the link is closed if the
 * registration changed meanwhile.
 */
#include "dde/link.h"

#include "dde/server.h"

namespace dde {

std::string ClientLink::service() const
{
    // Splits at the first bar only: "svc|a|b" gives service "svc" and topic "a|b"; with no bar the
    // whole string is the service.
    auto bar = topic_.find('|');
    return bar == std::string::npos ? topic_ : topic_.substr(0, bar);
}

std::string ClientLink::topicName() const
{
    // With no bar the topic is empty, which a server with an empty topic of its own still accepts.
    auto bar = topic_.find('|');
    return bar == std::string::npos ? std::string() : topic_.substr(bar + 1);
}

void ClientLink::setLinkTopic(std::string_view topic)
{
    topic_ = std::string(topic);
    mode_ = None;
}

void ClientLink::setLinkMode(int mode)
{
    if (mode == None) {
        mode_ = None;
        return;
    }
    if (mode != Manual)
        throw Error("Only a manual DDE link (mode 2) is supported.");
    // Cleared before the checks, so a throw below leaves a link that was open closed.
    mode_ = None;
    Server* server = findServer(service());
    if (server == nullptr)
        throw Error("No DDE server answers for the service \"" + service() + "\".");
    if (!server->servesTopic(topicName()))
        throw Error("The DDE service \"" + service() + "\" has no topic \"" + topicName() + "\".");
    mode_ = Manual;
    // This serial is what isOpen compares against; a new registration under the same name gets a
    // different serial.
    registration_ = registrationOf(service());
}

bool ClientLink::isOpen() const { return mode_ == Manual && registrationOf(service()) == registration_; }

Server& ClientLink::server()
{
    if (mode_ != Manual)
        throw Error("The DDE link is not open.");
    // Cleared so later calls report the link as not open.
    if (!isOpen()) {
        mode_ = None;
        throw Error("The DDE service \"" + service() + "\" has gone away.");
    }
    // Not null here: a matching nonzero serial means the name is still registered.
    return *findServer(service());
}

void ClientLink::execute(std::string_view bytes)
{
    Server& to = server();
    try {
        to.execute(topicName(), bytes);
    } catch (const Error&) {
        // A server that went away while it ran the transaction leaves the
        // link closed.
        if (!isOpen())
            mode_ = None;
        throw;
    }
}

std::string ClientLink::request(std::string_view item)
{
    Server& from = server();
    try {
        return from.request(topicName(), item);
    } catch (const Error&) {
        // Same handling as in execute.
        if (!isOpen())
            mode_ = None;
        throw;
    }
}

}  // namespace dde
