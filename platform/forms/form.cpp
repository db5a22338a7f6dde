#include "forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QWindow>

#include "forms/services.h"

#include <algorithm>
#include <vector>

namespace forms {

namespace {

struct Entry {
    std::type_index type;
    Form* form;
};

// Loaded forms in the order they were loaded.
std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

// Forms being created right now: a Load that touches its own form must not
// create a second instance.
std::vector<Entry>& loading()
{
    static std::vector<Entry> entries;
    return entries;
}

// Forms registered by name.
struct Factory {
    QString name;
    std::type_index type;
    std::function<std::unique_ptr<Form>()> make;
};

std::vector<Factory>& factories()
{
    static std::vector<Factory> list;
    return list;
}

// Where the program's focus was: the window that has it now and the one that
// had it before, each with whether it is one of the program's own message
// boxes or file dialogs. A window that takes the focus from no window of the
// program (another program had it) comes after an empty record.
struct FocusRecord {
    QPointer<QWindow> window;
    bool serviceDialog = false;
};
struct FocusTrack {
    FocusRecord now;
    FocusRecord before;
    bool installed = false;
};

FocusTrack& focusTrack()
{
    static FocusTrack track;
    return track;
}

bool isServiceDialog(const QWindow* window)
{
    if (!window)
        return false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w->property(detail::ServiceDialogProperty).toBool();
    return false;
}

void trackFocus()
{
    FocusTrack& track = focusTrack();
    if (track.installed || !qApp)
        return;
    track.installed = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
        FocusTrack& t = focusTrack();
        // A message box or file dialog of the program that has just closed
        // hands the focus back to the window under it; the window system may
        // pass through "no window" on the way, which is no other program.
        if (!window && t.now.serviceDialog && (t.now.window.isNull() || !t.now.window->isVisible()))
            return;
        t.before = t.now;
        t.now = FocusRecord{window, isServiceDialog(window)};
    });
}

// True when the window of `form` gets the focus back from one of the
// program's own message boxes or file dialogs. The activation of a window is
// told before or after the focus change is, depending on the platform.
bool backFromServiceDialog(const QWidget& form)
{
    const FocusTrack& t = focusTrack();
    const QWindow* mine = form.window()->windowHandle();
    const FocusRecord& from = mine && t.now.window == mine ? t.before : t.now;
    return from.serviceDialog;
}

std::vector<Entry>::iterator findEntry(std::vector<Entry>& list, std::type_index type)
{
    return std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.type == type; });
}

void forget(Form* form)
{
    auto& list = registry();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.form == form; }), list.end());
}

}  // namespace

Form::Form(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(name);
    trackFocus();
}

Form::~Form() { forget(this); }

int CaptionWidth(const QString& caption)
{
    // The window's icon and three buttons with the title bar's margins.
    constexpr int TitleBarChrome = 140;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + TitleBarChrome;
}

void Form::fitCaption()
{
    if (!isWindow())
        return;
    const int need = CaptionWidth(windowTitle());
    if (width() >= need)
        return;
    if (maximumWidth() < need) {
        // A form of a fixed width keeps one, the caption's.
        const bool fixed = minimumWidth() == maximumWidth();
        setMaximumWidth(need);
        if (fixed)
            setMinimumWidth(need);
    }
    resize(need, height());
}

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowTitleChange)
        fitCaption();
    if (e->type() == QEvent::WindowDeactivate) {
        // Whatever the layer's show left pending is over once the user leaves.
        setProperty("forms_shownThroughLayer", false);
    } else if (e->type() == QEvent::WindowActivate && isVisible() && !testAttribute(Qt::WA_WState_Hidden)) {
        // The user comes back to the form from another form or another
        // program. Not when the layer has just shown it (it ran Activate
        // itself), nor when one of the program's own message boxes or file
        // dialogs closes over it: the user has not left the form.
        static thread_local bool inActivate = false;
        const bool shownThroughLayer = property("forms_shownThroughLayer").toBool();
        setProperty("forms_shownThroughLayer", false);
        if (!inActivate && !shownThroughLayer && !backFromServiceDialog(*this)) {
            inActivate = true;
            Activate();
            inActivate = false;
        }
    }
    return QWidget::event(e);
}

void Form::closeEvent(QCloseEvent* e)
{
    // Closing a form's window through its frame unloads it, as it would in
    // the forms runtime; forms that must stay override this.
    e->accept();
    Form* self = this;
    for (const Entry& entry : registry())
        if (entry.form == self) {
            detail::unload(entry.type);
            return;
        }
}

namespace detail {

Form* find(std::type_index type)
{
    auto& list = registry();
    auto it = findEntry(list, type);
    if (it != list.end())
        return it->form;
    auto& pending = loading();
    auto p = findEntry(pending, type);
    return p != pending.end() ? p->form : nullptr;
}

Form* create(std::type_index type, const std::function<std::unique_ptr<Form>()>& make)
{
    if (Form* existing = find(type))
        return existing;
    std::unique_ptr<Form> owned = make();
    Form* form = owned.release();
    loading().push_back({type, form});
    try {
        form->Load();
    } catch (...) {
        auto& pending = loading();
        pending.erase(findEntry(pending, type));
        delete form;
        throw;
    }
    auto& pending = loading();
    pending.erase(findEntry(pending, type));
    registry().push_back({type, form});
    return form;
}

void unload(std::type_index type)
{
    auto& list = registry();
    auto it = findEntry(list, type);
    if (it == list.end())
        return;
    Form* form = it->form;
    list.erase(it);
    form->Unload();
    form->hide();
    form->deleteLater();
}

void registerFactory(const QString& name, std::type_index type, std::function<std::unique_ptr<Form>()> make)
{
    for (const Factory& f : factories())
        if (f.name == name)
            return;
    factories().push_back({name, type, std::move(make)});
}

}  // namespace detail

Form* getNamed(const QString& name)
{
    for (const Factory& f : factories())
        if (f.name == name)
            return detail::create(f.type, f.make);
    return nullptr;
}

Form* showNamed(const QString& name)
{
    Form* form = getNamed(name);
    if (form)
        show(*form);
    return form;
}

void show(Form& form)
{
    form.setProperty("forms_shownThroughLayer", true);
    form.show();
    form.raise();
    form.activateWindow();
    form.Activate();
}

void unloadNamed(const QString& objectName)
{
    for (const Entry& entry : registry())
        if (entry.form->objectName() == objectName) {
            detail::unload(entry.type);
            return;
        }
}

std::vector<Form*> loadedForms()
{
    std::vector<Form*> forms;
    for (const Entry& entry : registry())
        forms.push_back(entry.form);
    return forms;
}

void unloadAll()
{
    while (!registry().empty())
        detail::unload(registry().back().type);
    flushDeleted();
}

void flushDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace forms
