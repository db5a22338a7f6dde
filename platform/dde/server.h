#pragma once
// DDE servers of this process, found by their service name.
//
// A server answers execute transactions for the topics it serves. Servers are
// registered by service name while they run (the AutoCAD stand-in registers
// "AutoCAD LT.DDE"); a client link finds its server here when it connects.
// Service and topic names compare without regard to ASCII case, as DDE does.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dde {

// Raised when a conversation cannot be opened, or a transaction fails.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by a request for an item the server does not serve on that topic.
class UnknownItem : public Error {
public:
    using Error::Error;
};

// Raised by a transaction the server does not answer (its program has
// stopped answering, as a DDE transaction times out): it took nothing of it.
class NoAnswer : public Error {
public:
    using Error::Error;
};

class Server {
public:
    virtual ~Server() = default;
    // True when the server holds a conversation on this topic.
    virtual bool servesTopic(std::string_view topic) const = 0;
    // Runs one execute transaction. `bytes` is the command text exactly as it
    // crossed (8-bit text, here CP932). Throws Error when the server refuses it,
    // NoAnswer when it does not answer.
    virtual void execute(std::string_view topic, std::string_view bytes) = 0;
    // Answers a request transaction: the data of `item` on the topic. Throws
    // UnknownItem for an item it does not serve (every item, unless the
    // server says otherwise), Error when it cannot give the data now.
    virtual std::string request(std::string_view topic, std::string_view item);
};

// Registers `server` (not owned) under `service`. Throws Error when another
// server already serves that name.
void registerServer(std::string_view service, Server& server);
// Withdraws the server of `service`; links to it fail from their next use.
void unregisterServer(std::string_view service);
// The server of `service`, or nullptr.
Server* findServer(std::string_view service);
// A number that tells one registration of `service` from every other (a
// server that goes and comes back, or another one under the same name, gets
// a new one); 0 while nothing serves it.
std::uint64_t registrationOf(std::string_view service);
// Withdraws every server (the program's state reset for a test).
void unregisterAllServers();

// Keeps a server registered for its own lifetime.
class ScopedRegistration {
public:
    ScopedRegistration(std::string_view service, Server& server);
    ~ScopedRegistration();
    ScopedRegistration(const ScopedRegistration&) = delete;
    ScopedRegistration& operator=(const ScopedRegistration&) = delete;

private:
    std::string service_;
};

// A server for tests: serves every topic (or the one given) and keeps every
// transaction in order. It can be told to refuse from the n-th transaction on.
class Recorder : public Server {
public:
    struct Transaction {
        std::string topic;
        std::string bytes;  // as received (CP932)
    };

    explicit Recorder(std::string topic = {}) : topic_(std::move(topic)) {}

    bool servesTopic(std::string_view topic) const override;
    void execute(std::string_view topic, std::string_view bytes) override;

    const std::vector<Transaction>& transactions() const { return transactions_; }
    // The received texts decoded from CP932 to UTF-8, in order.
    std::vector<std::string> texts() const;
    void clear() { transactions_.clear(); }

    // Refuse every transaction from the (0-based) index `n` on; -1 accepts all.
    void failFrom(int n) { failFrom_ = n; }

private:
    std::string topic_;
    std::vector<Transaction> transactions_;
    int failFrom_ = -1;
    int received_ = 0;
};

}  // namespace dde
