/*
 * Shows message boxes and file dialogs through a replaceable UiService. MsgBox, FileDialog and
 * Beep ask uiService for the service installed with setUiService and fall back to a QtUi made on
 * first use. QtUi runs modal Qt dialogs tagged with the service-dialog property, so the forms
 * layer can tell focus returning from them. ScriptedUi records each request and answers from its
 * queues instead.
 */
#include "forms/services.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <vector>

namespace forms {

namespace {

// Title of a message box whose caller gives none.
const char* const kProgramTitle = "KVT";

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A message box's answers in the order its buttons stand.
std::vector<Answer> AnswersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    }
    return {Answer::Ok};
}

// The answer of the default button (the first when there are fewer buttons).
Answer DefaultAnswer(Buttons buttons, DefaultButton defaultButton)
{
    const std::vector<Answer> answers = AnswersOf(buttons);
    const auto index = static_cast<std::size_t>(defaultButton);
    return index < answers.size() ? answers[index] : answers.front();
}

QMessageBox::StandardButton toQt(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

class QtUi : public UiService {
public:
    Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                   DefaultButton defaultButton) override
    {
        QMessageBox box(toQt(icon), QString::fromStdString(title.empty() ? kProgramTitle : title),
                        QString::fromStdString(text), QMessageBox::NoButton, QApplication::activeWindow());
        box.setProperty(detail::ServiceDialogProperty, true);
        QMessageBox::StandardButtons shown;
        for (const Answer a : AnswersOf(buttons))
            shown |= toQt(a);
        box.setStandardButtons(shown);
        box.setDefaultButton(toQt(DefaultAnswer(buttons, defaultButton)));
        // Only Ok, Yes and No count as themselves; any other result of exec counts as Cancel.
        switch (box.exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
        }
    }

    std::optional<std::string> fileDialog(const FileDialogRequest& request) override
    {
        QString dir = QString::fromStdString(request.startDir);
        // A missing or nonexistent start folder falls back to the folder of the last accepted
        // choice, then the home folder.
        if (dir.isEmpty() || !QDir(dir).exists())
            dir = lastDir_.isEmpty() ? QDir::homePath() : lastDir_;
        if (!request.fileName.empty())
            dir = QDir(dir).filePath(QString::fromStdString(request.fileName));
        const QString title = QString::fromStdString(request.title);
        const QString filter = QString::fromStdString(request.filter);
        QFileDialog dialog(QApplication::activeWindow(), title, dir, filter);
        dialog.setProperty(detail::ServiceDialogProperty, true);
        // Qt's own dialog is a widget of this program, so the property set above reaches the forms
        // layer's focus tracking.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (request.kind == FileDialogRequest::Kind::Open) {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        }
        // Cancel and an accepted dialog with no selection both give nullopt and leave lastDir_
        // unchanged.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        if (chosen.isEmpty())
            return std::nullopt;
        lastDir_ = QFileInfo(chosen).absolutePath();
        return chosen.toStdString();
    }

    void beep() override { QApplication::beep(); }

private:
    QString lastDir_;
};

// Null means no service is installed and uiService uses the real dialogs.
UiService*& current()
{
    static UiService* service = nullptr;
    return service;
}

}  // namespace

bool InstallJapaneseTranslations()
{
    // Set only after a successful load, so a call that found no translations tries again next
    // time.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(qApp);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Looks in Qt's translations folder for the qtbase catalogue of the Japanese locale, named
    // with "_" between its parts.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void setUiService(UiService* service) { current() = service; }

UiService& uiService()
{
    if (current())
        return *current();
    // Made on first use and kept for the program's life, so its lastDir_ carries over from one
    // file dialog to the next.
    static QtUi real;
    return real;
}

Answer MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
              DefaultButton defaultButton)
{
    return uiService().message(text, buttons, icon, title, defaultButton);
}

std::optional<std::string> FileDialog(const FileDialogRequest& request) { return uiService().fileDialog(request); }

void Beep() { uiService().beep(); }

Answer ScriptedUi::message(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                           DefaultButton defaultButton)
{
    // Recorded before answering, so a test sees even messages answered by default.
    messages.push_back({text, buttons, icon, title, defaultButton});
    if (answers.empty())
        return DefaultAnswer(buttons, defaultButton);
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<std::string> ScriptedUi::fileDialog(const FileDialogRequest& request)
{
    fileRequests.push_back(request);
    // A queued nullopt scripts a cancel; an empty queue gives the same.
    if (files.empty())
        return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::vector<std::string> ScriptedUi::texts() const
{
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(m.text);
    return out;
}

}  // namespace forms
