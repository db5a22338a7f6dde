#pragma once
// A label that reacts to a click, as the sample and swatch labels of the
// settings dialog do.

#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace mainwindow {

class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& name, QWidget* parent) : QLabel(parent) { setObjectName(name); }

    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick();
        QLabel::mouseReleaseEvent(e);
    }
};

}  // namespace mainwindow
