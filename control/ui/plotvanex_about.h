#pragma once
// The About box of the control, the form PlotvaneXAbout: the control's
// name and version, the library's name, a notice, the file name with a
// credit, a web address to copy, and OK. Enter and Escape press OK.

#include <QDialog>

namespace control {

class TPlotvaneXAbout : public QDialog {
public:
    explicit TPlotvaneXAbout(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows a new About box modally and frees it when it closes. Raises
// std::runtime_error when the host runs no Qt application to show it in.
void ShowAboutBox();

}  // namespace control
