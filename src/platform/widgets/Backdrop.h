#pragma once

#include <QWidget>

namespace kiosk {

// The dimmed full-screen window behind a message: black, 1920 x 1080 at the
// screen's top left, alpha 130. It is not stay-on-top, so the message it
// belongs to stays above it. Owned by that message; disabled, it ignores taps.
class Backdrop : public QWidget
{
    Q_OBJECT
public:
    explicit Backdrop(QWidget *owner);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

}
