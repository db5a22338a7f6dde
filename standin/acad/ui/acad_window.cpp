#include "acad/ui/acad_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "acad/commands.h"
#include "acad/release.h"
#include "acad/ui/acad_dialog.h"
#include "acad/ui/drawing_view.h"
#include "forms/services.h"
#include "runtime/cp932.h"
#include "win/window.h"

namespace acadui {

namespace {

// The history lines the history box holds (it scrolls back over them).
constexpr std::size_t KeptHistoryLines = 200;

QString FromBytes(const std::string& cp932)
{
    try {
        return QString::fromStdString(rt::FromCp932(cp932));
    } catch (const rt::EncodingError&) {
        return QString::fromLatin1(cp932.data(), static_cast<qsizetype>(cp932.size()));
    }
}

// The last `lines` lines of a history (lines ended by CR LF), one a line.
QString LastLines(const std::string& history, std::size_t lines)
{
    std::size_t end = history.size();
    if (end >= 2 && history.compare(end - 2, 2, "\r\n") == 0)
        end -= 2;
    std::size_t begin = end;
    for (std::size_t found = 0; begin > 0;) {
        const std::size_t lineEnd = history.rfind("\r\n", begin - 1);
        if (lineEnd == std::string::npos) {
            begin = 0;
        } else if (++found == lines) {
            begin = lineEnd + 2;
            break;
        } else {
            begin = lineEnd;
        }
    }
    std::string tail = history.substr(begin, end - begin);
    tail.erase(std::remove(tail.begin(), tail.end(), '\r'), tail.end());
    return QString::fromStdString(tail);
}

// Counts the window's own event handlers, during which it must not go.
class Busy {
public:
    explicit Busy(int& depth) : depth_(depth) { ++depth_; }
    ~Busy() { --depth_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int& depth_;
};

}  // namespace

AcadWindow::AcadWindow(std::shared_ptr<acad::Instance> instance) : instance_(std::move(instance))
{
    setWindowTitle(QString::fromUtf8(acad::FactsOf(instance_->release()).caption));
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);

    view_ = new DrawingView(this);
    view_->setFocusPolicy(Qt::NoFocus);
    QFont text(QStringLiteral("IPAGothic"));
    text.setPixelSize(13);
    history_ = new QPlainTextEdit(this);
    history_->setReadOnly(true);
    history_->setFocusPolicy(Qt::NoFocus);
    history_->setFont(text);
    history_->setLineWrapMode(QPlainTextEdit::NoWrap);
    history_->setFixedHeight(QFontMetrics(text).lineSpacing() * HistoryLines + 10);
    commandLine_ = new QLabel(this);
    commandLine_->setFont(text);
    commandLine_->setTextFormat(Qt::PlainText);
    commandLine_->setContentsMargins(4, 2, 4, 2);
    commandLine_->setAutoFillBackground(true);
    QPalette paper = commandLine_->palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    commandLine_->setPalette(paper);
    coordinates_ = new QLabel(this);
    coordinates_->setTextFormat(Qt::PlainText);
    coordinates_->setMinimumWidth(220);
    auto* hint = new QLabel(QStringLiteral("Home: 全体表示　ホイール: ズーム　中ボタン: 画面移動"), this);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(4, 2, 4, 2);
    status->addWidget(coordinates_);
    status->addStretch(1);
    status->addWidget(hint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(history_);
    layout->addWidget(commandLine_);
    layout->addLayout(status);

    view_->onPick = [this](const acad::Point& p) {
        if (takesInput() && acad::TakesPoint(instance_->commandLine().promptName()))
            type(view_->pointText(p) + "\r");
    };
    view_->onCoordinates = [this](const QString& shown) { coordinates_->setText(shown); };

    const auto& entities = instance_->commandLine().drawing().entities();
    view_->add(entities.begin(), entities.end());
    instance_->watch(this);
    refreshTexts();
    frameChanged();
    dialogChanged();
}

AcadWindow::~AcadWindow() { instance_->watch(nullptr); }

QString AcadWindow::commandLineShown() const { return commandLine_->text(); }
QString AcadWindow::historyShown() const { return history_->toPlainText(); }
QString AcadWindow::coordinatesShown() const { return coordinates_->text(); }

bool AcadWindow::takesInput() const
{
    const win::Hwnd frame = instance_->windows().mainFrame;
    return instance_->running() && win::IsWindow(frame) && win::IsWindowEnabled(frame);
}

void AcadWindow::frameChanged()
{
    const win::Hwnd frame = instance_->windows().mainFrame;
    if (!win::IsWindow(frame))
        return;
    char caption[512];
    const int n = win::GetWindowText(frame, caption, sizeof caption);
    setWindowTitle(FromBytes(std::string(caption, static_cast<std::size_t>(std::max(n, 0)))));
    view_->setPicking(takesInput() && acad::TakesPoint(instance_->commandLine().promptName()));

    // What changed on the desktop changes here; the rest stays as the user
    // left it (the window dragged elsewhere, say).
    const FrameShow show = win::IsIconic(frame)          ? FrameShow::Minimised
                           : !win::IsWindowVisible(frame) ? FrameShow::Hidden
                           : win::IsZoomed(frame)         ? FrameShow::Maximised
                                                          : FrameShow::Normal;
    win::Rect rect;
    win::GetWindowRect(frame, &rect);
    const bool placed = show != FrameShow::Minimised && show != FrameShow::Hidden &&
                        (show != shownAs_ || !(rect == placedAt_));
    if (show != shownAs_) {
        switch (show) {
        case FrameShow::Minimised: showMinimized(); break;
        case FrameShow::Hidden: hide(); break;
        case FrameShow::Maximised: break;  // below, once placed
        case FrameShow::Normal: showNormal(); break;
        case FrameShow::Unknown: break;  // never what a frame is shown as
        }
    }
    if (placed) {
        // The frame's rectangle is the whole window, its title bar included
        // (maximised: the screen, where no window manager maximises it).
        const QSize decoration = frameGeometry().size() - size();
        move(rect.left, rect.top);
        resize(std::max(rect.width() - decoration.width(), 1), std::max(rect.height() - decoration.height(), 1));
        if (show == FrameShow::Maximised)
            showMaximized();
        placedAt_ = rect;
    }
    shownAs_ = show;

    // Brought to the front on the desktop: to the front on the screen, once
    // each time.
    const bool front = win::GetForegroundWindow() == frame;
    if (front && !inFront_ && show != FrameShow::Hidden)
        comeToFront();
    inFront_ = front;
}

void AcadWindow::comeToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void AcadWindow::entitiesAdded(std::size_t first)
{
    const auto& entities = instance_->commandLine().drawing().entities();
    if (first < entities.size())
        view_->add(entities.begin() + static_cast<std::ptrdiff_t>(first), entities.end());
}

void AcadWindow::commandLineChanged()
{
    // Whether a point is asked for shows at once; the texts follow when the
    // program next waits (a drawing types thousands of answers in a row).
    const std::string_view prompt = instance_->commandLine().promptName();
    view_->setPicking(takesInput() && acad::TakesPoint(prompt));
    // The AutoCAD control brings AutoCAD to the front as its ID asks for a
    // point. The desktop tells of no change when AutoCAD was its foreground
    // window already, while the person may have been working in the
    // program's windows since: so the window comes to the front whenever ID
    // begins to wait for its point.
    const bool identifying = prompt == "ID point";
    if (identifying && !identifying_)
        comeToFront();
    identifying_ = identifying;
    if (refreshPosted_)
        return;
    refreshPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPosted_ = false;
        refreshTexts();
    });
}

void AcadWindow::refreshTexts()
{
    const acad::CommandLine& line = instance_->commandLine();
    commandLine_->setText(QString::fromStdString(line.commandLineText()));
    const std::string& history = line.historyText();
    if (history.size() != historyShownSize_) {
        historyShownSize_ = history.size();
        history_->setPlainText(LastLines(history, KeptHistoryLines));
        history_->moveCursor(QTextCursor::End);
        history_->ensureCursorVisible();
    }
}

void AcadWindow::dialogChanged()
{
    const win::Hwnd open = instance_->dialog();
    if (open == dialogFor_ && (open == 0) == dialog_.isNull())
        return;
    closeDialogShown();
    dialogFor_ = open;
    const std::optional<acad::DialogShown> shown = instance_->dialogShown();
    if (!shown)
        return;
    dialog_ = OpenAcadDialog(
        this, *shown,
        [this](const std::filesystem::path& file) {
            Busy busy(inHandler_);
            return instance_->answerDialog(file);
        },
        [this] {
            Busy busy(inHandler_);
            instance_->cancelDialog();
        });
}

void AcadWindow::closeDialogShown()
{
    QDialog* dialog = dialog_;
    dialog_ = nullptr;
    dialogFor_ = 0;
    if (!dialog)
        return;
    // It goes unanswered: nothing of it reaches the instance any more.
    QObject::disconnect(dialog, &QDialog::rejected, nullptr, nullptr);
    dialog->hide();
    dialog->deleteLater();
}

void AcadWindow::ended()
{
    closeDialogShown();
    instance_->watch(nullptr);
    hide();
    if (inHandler_ > 0)
        deleteLater();
    else
        delete this;
}

void AcadWindow::type(std::string_view text)
{
    if (!takesInput()) {
        QApplication::beep();
        return;
    }
    Busy busy(inHandler_);
    instance_->type(text);
}

void AcadWindow::keyPressEvent(QKeyEvent* event)
{
    Busy busy(inHandler_);
    if (dialog_ && event->key() == Qt::Key_Escape) {
        // As in AutoCAD, where the dialog has the keyboard: Esc cancels it.
        instance_->cancelDialog();
        return;
    }
    if (dialog_) {
        QApplication::beep();
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        type("\x1b");
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        type("\r");
        return;
    case Qt::Key_Backspace:
        type("\b");
        return;
    case Qt::Key_Home:
        view_->zoomExtents();
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool printable =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7f; });
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        type(text.toStdString());
        return;
    }
    QWidget::keyPressEvent(event);
}

void AcadWindow::inputMethodEvent(QInputMethodEvent* event)
{
    Busy busy(inHandler_);
    if (!event->commitString().isEmpty())
        type(event->commitString().toStdString());
    event->accept();
}

void AcadWindow::closeEvent(QCloseEvent* event)
{
    // The window goes when AutoCAD LT has ended (ended()), not before.
    event->ignore();
    Busy busy(inHandler_);
    quit();
}

void AcadWindow::quit()
{
    // A dialog open goes first, unanswered: a command's dialog cancels its
    // command.
    if (instance_->running() && instance_->dialog() != 0)
        instance_->cancelDialog();
    if (!takesInput()) {
        QApplication::beep();
        return;
    }
    if (!instance_->commandLine().idle())
        type("\x1b");
    type("_QUIT\r");
    const acad::CommandLine& line = instance_->commandLine();
    if (line.promptName() != "QUIT discard")
        return;  // nothing to lose: AutoCAD LT ends
    // Its own question, without the default it shows (" <N>: ").
    std::string question = line.prompt();
    question = question.substr(0, question.find(" <"));
    // Enter answers as at the command line: the default <N> keeps the drawing.
    const forms::Answer answer = forms::MsgBox(question, forms::Buttons::YesNo, forms::Icon::Question,
                                               windowTitle().toStdString(), forms::DefaultButton::Second);
    // The answer goes to the question only while it still stands.
    if (takesInput() && instance_->commandLine().promptName() == "QUIT discard")
        type(answer == forms::Answer::Yes ? "_Y\r" : "_N\r");
}

void OpenWindow(const std::shared_ptr<acad::Instance>& instance) { new AcadWindow(instance); }

AcadWindow* WindowOf(const acad::Instance& instance)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<AcadWindow*>(w); window && &window->instance() == &instance)
            return window;
    return nullptr;
}

}  // namespace acadui
