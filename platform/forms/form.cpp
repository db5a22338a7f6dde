#include "forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>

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
}

Form::~Form() { forget(this); }

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isVisible() && !testAttribute(Qt::WA_WState_Hidden)) {
        // Activation by the window manager (a click on the window).
        static thread_local bool inActivate = false;
        if (!inActivate && property("forms_shownThroughLayer").toBool() == false) {
            inActivate = true;
            Activate();
            inActivate = false;
        }
        setProperty("forms_shownThroughLayer", false);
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

void unloadAll()
{
    while (!registry().empty())
        detail::unload(registry().back().type);
    flushDeleted();
}

void flushDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace forms
