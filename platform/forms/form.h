#pragma once
// Forms with one program-wide instance each, loaded on first touch.
//
// A form is a QWidget subclass of Form. Its class and objectName carry the
// form's name (作図画面); every control's objectName is the control's name.
// The layer keeps one instance per form class:
//   forms::get<作図画面>()    touches the form: creates it and runs Load() once
//                             per loading when it is not loaded yet;
//   forms::show<作図画面>()   shows it without waiting and runs Activate();
//   forms::hide<作図画面>()   hides it and keeps it, with all its state;
//   forms::unload<作図画面>() runs Unload(), hides it and drops it: the next
//                             touch loads a fresh instance.
// Activate() is run by the layer itself each time a form is shown through it,
// so tests do not depend on a window manager, and each time the user comes
// back to the form's window from another window of the program or from
// another program. Closing one of the program's own message boxes or file
// dialogs (forms/services.h) over the form is no such return: it runs no
// Activate.
//
// Controls whose state code changes must behave as a click: connect option
// buttons to QRadioButton::toggled and check boxes to QCheckBox::stateChanged
// (both fire on changes made by code), never to clicked.
//
// Form classes with Japanese names carry no Q_OBJECT (moc reads only ASCII
// names); they connect their controls to lambdas that call their handlers.

#include <QWidget>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace forms {

class Form : public QWidget {
public:
    // `name` is the form's name, set as its objectName and default caption.
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    // Runs once per loading, right after the form has been created.
    virtual void Load() {}
    // Runs each time the form is shown through the layer or activated again.
    virtual void Activate() {}
    // Runs when the form is unloaded through the layer, before it is dropped.
    virtual void Unload() {}

    // The control with this objectName, or nullptr.
    template <class T>
    T* control(const QString& name) const { return findChild<T*>(name); }

protected:
    // Runs Activate when the user comes back to the form (above). A form
    // shown as a window, or given another caption, is also made at least as
    // wide as its caption needs (CaptionWidth), so that its title bar shows
    // the caption whole.
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void fitCaption();
};

// The least width of a window whose title bar shows `caption` whole: the
// caption in the bold form of the program's font, with the window's icon and
// its title-bar buttons beside it, as a desktop's title bar lays them out.
int CaptionWidth(const QString& caption);

namespace detail {
Form* find(std::type_index type);
Form* create(std::type_index type, const std::function<std::unique_ptr<Form>()>& make);
void unload(std::type_index type);
void registerFactory(const QString& name, std::type_index type, std::function<std::unique_ptr<Form>()> make);
}  // namespace detail

// Touches the form: the loaded instance, or a new one created and loaded now.
template <class T>
T& get()
{
    return static_cast<T&>(*detail::create(typeid(T), [] { return std::make_unique<T>(); }));
}

template <class T>
bool isLoaded() { return detail::find(typeid(T)) != nullptr; }

// The loaded instance, or nullptr; never loads.
template <class T>
T* ifLoaded() { return static_cast<T*>(detail::find(typeid(T))); }

// Shows a form without waiting (loading it first) and runs its Activate.
void show(Form& form);
template <class T>
T& show() { T& f = get<T>(); show(f); return f; }

template <class T>
void hide() { if (Form* f = detail::find(typeid(T))) f->hide(); }

// Runs Unload, hides the form and drops it. The widget itself is deleted
// later, so that a form may unload itself from one of its own handlers.
template <class T>
void unload() { detail::unload(typeid(T)); }

// Unloads the loaded form with this objectName, if there is one; for code
// that must not depend on the form's class.
void unloadNamed(const QString& objectName);

// The loaded forms, in the order they were loaded; never loads one. For
// code that asks every loaded form of a kind (dynamic_cast) without
// depending on their classes.
std::vector<Form*> loadedForms();

// Forms by name, for code that must not depend on a form's class: the library
// of a form registers it under its name, and any screen touches or shows it
// by that name. Registering a name again changes nothing.
template <class T>
void registerForm(const QString& name)
{
    detail::registerFactory(name, typeid(T), [] { return std::make_unique<T>(); });
}
// The form registered under this name, loaded now when it is not loaded;
// nullptr when no form has that name.
Form* getNamed(const QString& name);
// Shows the form registered under this name as show() does; nullptr when no
// form has that name.
Form* showNamed(const QString& name);

// Unloads every form, newest first (used when the program ends and by tests).
void unloadAll();

// Deletes forms whose deletion was deferred by unload.
void flushDeleted();

// Lets pending events of the program run (mouse, keys, timers, repaints).
void DoEvents();

}  // namespace forms
