#pragma once
// The program's real message boxes and file dialogs for the span of a test,
// each closed by a timer as soon as it opens: a message box by its first
// button (or by Enter, which presses its default button), a file dialog by
// its cancel. The tests' scripted dialogs open no
// window, so they cannot show what the closing of a real one does to the
// window under it; these do.

#include <QString>
#include <QTimer>

#include <vector>

namespace forms {
class UiService;
}

class RealDialogs {
public:
    enum class MessageClosed { ByFirstButton, ByEnter };
    explicit RealDialogs(MessageClosed how = MessageClosed::ByFirstButton);
    ~RealDialogs();
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

    // The texts of the message boxes closed so far, in order.
    const std::vector<QString>& messages() const { return messages_; }
    // How many file dialogs were closed.
    int fileDialogs() const { return fileDialogs_; }

private:
    void closeOpenDialog();

    forms::UiService* saved_;
    MessageClosed how_;
    QTimer timer_;
    std::vector<QString> messages_;
    int fileDialogs_ = 0;
};
