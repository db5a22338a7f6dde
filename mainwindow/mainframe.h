#pragma once
// What the program's other windows ask of the main window, without knowing
// it: to be centred over it, to minimise it or show it normal again, the area
// the input grid opens in, and where it stands. The main window implements
// it; its actions are in the program's action table (program/actions.h).

class QMdiArea;
class QPoint;
class QWidget;

namespace mainwindow {

class MainFrame {
public:
    // Shows the main window without waiting.
    virtual void open() = 0;
    // Places a dialog of the program over the middle of the main window.
    virtual void centre(QWidget& dialog) const = 0;
    // Minimises the main window / shows it normal again.
    virtual void minimise() = 0;
    virtual void restore() = 0;
    // The area the input grid opens in.
    virtual QMdiArea* documentArea() const = 0;
    // The main window's position on the screen.
    virtual QPoint position() const = 0;
    // Raises the main window over the program's other windows.
    virtual void bringToFront() = 0;

protected:
    ~MainFrame() = default;
};

// The main window, loaded now when it is not loaded yet.
MainFrame& mainFrame();
// The main window when it is loaded, else nullptr.
MainFrame* loadedMainFrame();

}  // namespace mainwindow
