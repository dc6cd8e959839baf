#pragma once

#include <QLabel>
#include <QPoint>

namespace kiosk {

// A label (text or picture) that reports the left button the way the screens'
// pictures take it: press, moves while held, release, and a click when the
// button is released over the label it was pressed on. Positions are in the
// label's own coordinates. Touch reaches it as the mouse events Qt synthesises.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void mouseDown(QPoint pos);
    void mouseMove(QPoint pos);
    void mouseUp(QPoint pos);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

}
