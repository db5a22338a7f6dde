#include "forms/services.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace forms {

namespace {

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

class QtUi : public UiService {
public:
    Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string& title) override
    {
        QMessageBox box(toQt(icon), QString::fromStdString(title.empty() ? kProgramTitle : title),
                        QString::fromStdString(text), QMessageBox::NoButton, QApplication::activeWindow());
        box.setProperty(detail::ServiceDialogProperty, true);
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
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
        if (dir.isEmpty() || !QDir(dir).exists())
            dir = lastDir_.isEmpty() ? QDir::homePath() : lastDir_;
        if (!request.fileName.empty())
            dir = QDir(dir).filePath(QString::fromStdString(request.fileName));
        const QString title = QString::fromStdString(request.title);
        const QString filter = QString::fromStdString(request.filter);
        QFileDialog dialog(QApplication::activeWindow(), title, dir, filter);
        dialog.setProperty(detail::ServiceDialogProperty, true);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (request.kind == FileDialogRequest::Kind::Open) {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        }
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

UiService*& current()
{
    static UiService* service = nullptr;
    return service;
}

}  // namespace

bool InstallJapaneseTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(qApp);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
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
    static QtUi real;
    return real;
}

Answer MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title)
{
    return uiService().message(text, buttons, icon, title);
}

std::optional<std::string> FileDialog(const FileDialogRequest& request) { return uiService().fileDialog(request); }

void Beep() { uiService().beep(); }

Answer ScriptedUi::message(const std::string& text, Buttons buttons, Icon icon, const std::string& title)
{
    messages.push_back({text, buttons, icon, title});
    if (answers.empty())
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<std::string> ScriptedUi::fileDialog(const FileDialogRequest& request)
{
    fileRequests.push_back(request);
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
