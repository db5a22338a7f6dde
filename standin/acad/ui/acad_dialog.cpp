#include "acad/ui/acad_dialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

#include "forms/services.h"

namespace acadui {

namespace fs = std::filesystem;

namespace {

QString FromPath(const fs::path& p) { return QString::fromStdString(p.string()); }

fs::path ToPath(const QString& s) { return fs::path(s.toStdString()); }

// A command's file dialog: Qt's own (never the desktop's, which would not
// keep to the folders), kept inside the machine's drives.
class MachineFileDialog : public QFileDialog {
public:
    MachineFileDialog(QWidget* window, const acad::DialogShown& shown,
                      std::function<bool(const fs::path&)> answer)
        : QFileDialog(window, QString::fromStdString(shown.caption)), folders_(shown.folders),
          answer_(std::move(answer))
    {
        setOption(QFileDialog::DontUseNativeDialog);
        // AutoCAD's own command asks before it replaces a drawing.
        setOption(QFileDialog::DontConfirmOverwrite);
        if (shown.kind == acad::DialogKind::OpenFile) {
            setAcceptMode(QFileDialog::AcceptOpen);
            setFileMode(QFileDialog::ExistingFile);
        } else {
            setAcceptMode(QFileDialog::AcceptSave);
            setFileMode(QFileDialog::AnyFile);
        }
        const std::string extension = fs::path(shown.fileName).extension().string();
        if (extension.size() > 1)
            setNameFilters({QStringLiteral("*") + QString::fromStdString(extension), QStringLiteral("*")});
        QList<QUrl> places;
        for (const fs::path& folder : folders_)
            places.push_back(QUrl::fromLocalFile(FromPath(folder)));
        setSidebarUrls(places);
        inside_ = FromPath(shown.startFolder.empty() && !folders_.empty() ? folders_.front() : shown.startFolder);
        setDirectory(inside_);
        if (!shown.fileName.empty())
            selectFile(QString::fromStdString(shown.fileName));
        // It does not leave the machine's folders.
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
            if (insideFolders(folder)) {
                inside_ = folder;
            } else {
                forms::Beep();
                setDirectory(inside_);
            }
        });
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty())
            return;
        const QString file = chosen.constFirst();
        if (QFileInfo(file).isDir()) {
            // A folder named opens, when it is one of the machine's.
            if (insideFolders(file)) {
                inside_ = file;
            } else {
                forms::Beep();
            }
            setDirectory(inside_);
            clearChoice();
            return;
        }
        if (answer_(ToPath(file)))
            return;  // the window closes it
        const bool missing = acceptMode() == QFileDialog::AcceptOpen && !QFileInfo::exists(file);
        forms::MsgBox(RefusedFileMessage(file.toStdString(), missing, folders_), forms::Buttons::Ok,
                      forms::Icon::Exclamation, windowTitle().toStdString());
    }

private:
    // Nothing chosen: the name box empty, nothing selected in the lists of
    // Qt's dialog (a folder named in the box is selected there).
    void clearChoice()
    {
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->clear();
        for (const auto* list : findChildren<QAbstractItemView*>())
            if (list->selectionModel())
                list->selectionModel()->clearSelection();
    }

    bool insideFolders(const QString& folder) const
    {
        std::error_code ec;
        const fs::path entered = fs::weakly_canonical(ToPath(folder), ec);
        if (ec)
            return false;
        for (const fs::path& f : folders_) {
            std::error_code fec;
            if (fs::weakly_canonical(f, fec) == entered && !fec)
                return true;
        }
        return acad::MachineFileOf(ToPath(folder), folders_).has_value();
    }

    std::vector<fs::path> folders_;
    std::function<bool(const fs::path&)> answer_;
    QString inside_;  // the last folder entered inside them
};

// Any other dialog: its caption, its text and OK.
QDialog* MessageDialog(QWidget* window, const acad::DialogShown& shown)
{
    auto* dialog = new QDialog(window);
    dialog->setWindowTitle(QString::fromStdString(shown.caption));
    auto* layout = new QVBoxLayout(dialog);
    if (!shown.text.empty()) {
        auto* text = new QLabel(QString::fromStdString(shown.text), dialog);
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(text);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->setMinimumWidth(300);
    return dialog;
}

}  // namespace

QDialog* OpenAcadDialog(QWidget* window, const acad::DialogShown& shown,
                        std::function<bool(const fs::path&)> answer, std::function<void()> cancel)
{
    QDialog* dialog = shown.kind == acad::DialogKind::Other ? MessageDialog(window, shown)
                                                            : new MachineFileDialog(window, shown, std::move(answer));
    // Closed without an answer: the instance's dialog is closed so.
    QObject::connect(dialog, &QDialog::rejected, dialog, std::move(cancel));
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    // It takes the keyboard from the window the person works in; one opened
    // while they work elsewhere (the start-up dialog) does not take it.
    if (window->isActiveWindow())
        dialog->activateWindow();
    return dialog;
}

std::string RefusedFileMessage(const std::string& chosen, bool missing, const std::vector<fs::path>& folders)
{
    if (missing)
        return "ファイル「" + chosen + "」が見つかりません。";
    std::string drives;
    for (const fs::path& folder : folders) {
        if (!drives.empty())
            drives += "、";
        drives += folder.filename().string() + ": = " + folder.string();
    }
    return "「" + chosen + "」は選べません。AutoCAD LT のドライブ（" + drives +
           "）の中にあるファイルを選んでください。名前に \\ < > : \" | ? * や制御文字を含むファイルは使えません。";
}

}  // namespace acadui
