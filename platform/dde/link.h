#pragma once
// The client end of a DDE conversation, with the link properties of a text
// box: LinkTopic ("service|topic") and LinkMode (0 none, 2 manual). Setting
// the mode to 2 opens the conversation; 0 closes it. The only operation on a
// manual link is execute.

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

    int linkMode() const { return mode_; }
    // 2 opens the conversation named by LinkTopic; throws Error (and stays at
    // 0) when no server of that service answers for that topic. 0 closes it.
    void setLinkMode(int mode);

    bool isOpen() const { return mode_ == Manual; }

    // Executes one transaction of 8-bit command text. Throws Error when the
    // link is not open, when its server has gone, or when the server refuses.
    void execute(std::string_view bytes);

private:
    std::string service() const;
    std::string topicName() const;

    std::string topic_;
    int mode_ = None;
};

}  // namespace dde
