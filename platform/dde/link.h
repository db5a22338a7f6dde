#pragma once
// The client end of a DDE conversation, with the link properties of a text
// box: LinkTopic ("service|topic") and LinkMode (0 none, 2 manual). Setting
// the mode to 2 opens the conversation; 0 closes it. A manual link executes
// command text and requests an item's data, as the text box's LinkExecute
// and LinkRequest do.
//
// A conversation is with one server: when that server goes away (its
// program ends), the link is closed from then on, whether or not a
// transaction noticed, and stays closed when a server of the same name comes
// back; setting the mode to 2 again opens a conversation with the new one.

#include <cstdint>
#include <string>
#include <string_view>

namespace dde {

class Server;

class ClientLink {
public:
    static constexpr int None = 0;
    static constexpr int Manual = 2;

    const std::string& linkTopic() const { return topic_; }
    // Changing the topic of an open link closes it, as the text box does.
    void setLinkTopic(std::string_view topic);

    // 2 while the conversation is open (its server still there), else 0.
    int linkMode() const { return isOpen() ? Manual : None; }
    // 2 opens the conversation named by LinkTopic; throws Error (and stays at
    // 0) when no server of that service answers for that topic. 0 closes it.
    void setLinkMode(int mode);

    bool isOpen() const;

    // Executes one transaction of 8-bit command text. Throws Error when the
    // link is not open, when its server has gone, or when the server refuses
    // (NoAnswer when it does not answer).
    void execute(std::string_view bytes);
    // Requests the data of `item` on the link's topic. Throws Error as
    // execute does, and UnknownItem when the server does not serve the item.
    std::string request(std::string_view item);

private:
    std::string service() const;
    // The server of the open conversation; throws Error when there is none.
    Server& server();
    std::string topicName() const;

    std::string topic_;
    int mode_ = None;
    std::uint64_t registration_ = 0;  // the server's registration the conversation is with
};

}  // namespace dde
