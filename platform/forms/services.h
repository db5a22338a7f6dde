#pragma once
// Message boxes, file dialogs and the beep, behind services that tests can
// script. The program calls MsgBox / the dialog functions; by default they
// show real modal Qt dialogs (Qt's own file dialog, never the desktop's, so
// that it speaks the program's language and the forms layer knows it). A test installs a ScriptedUi, which records every
// message and answers from queues without any modal loop.

#include <deque>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace forms {

namespace detail {
// The property that marks the program's own message boxes and file dialogs,
// so that the forms layer knows the focus coming back from one of them.
inline constexpr const char* ServiceDialogProperty = "forms_serviceDialog";
}  // namespace detail

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No };
// The button Enter presses: the first (OK, Yes) unless another is named, in
// the order the buttons stand (Yes, No, Cancel).
enum class DefaultButton { First, Second, Third };

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string title;
    std::string filter;      // Qt form: "ブック (*.xlsx *.xls);;すべて (*)"
    std::string startDir;    // empty: the folder last used, else the home folder
    std::string fileName;    // proposed name
    bool confirmOverwrite = true;  // save dialogs only
};

class UiService {
public:
    virtual ~UiService() = default;
    virtual Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                           DefaultButton defaultButton) = 0;
    // The chosen path, or nullopt when the user cancelled.
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    virtual void beep() = 0;
};

// Makes Qt's own dialogs and buttons (file dialogs, Yes / No, OK, Cancel)
// speak Japanese, as the rest of the program does: installs Qt's Japanese
// translations from Qt's translations folder. False when they are not there
// (the English texts stay).
bool InstallJapaneseTranslations();

// Shows a message; the title defaults to the program's name.
Answer MsgBox(const std::string& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const std::string& title = "", DefaultButton defaultButton = DefaultButton::First);

std::optional<std::string> FileDialog(const FileDialogRequest& request);

void Beep();

// The service in use; installing nullptr restores the real dialogs.
void setUiService(UiService* service);
UiService& uiService();

// A service for tests: records messages, answers from queues (when none is
// queued, a message is answered as Enter answers it, by its default button;
// a file dialog with nullopt, that is cancel).
class ScriptedUi : public UiService {
public:
    struct Message {
        std::string text;
        Buttons buttons;
        Icon icon;
        std::string title;
        DefaultButton defaultButton;
    };

    std::vector<Message> messages;
    std::vector<FileDialogRequest> fileRequests;
    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> files;
    int beeps = 0;

    Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                   DefaultButton defaultButton) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    void beep() override { ++beeps; }

    // The texts of the recorded messages, in order.
    std::vector<std::string> texts() const;
};

// Installs a ScriptedUi for the lifetime of the guard.
class ScopedScriptedUi {
public:
    ScopedScriptedUi() { setUiService(&ui); }
    ~ScopedScriptedUi() { setUiService(nullptr); }
    ScriptedUi ui;
};

}  // namespace forms
