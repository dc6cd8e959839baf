#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class Scroller;
}

// The finger-sized scroll bar beside the screens' lists: dragging its nub
// along the track reports a position from 0 to the maximum to the owner's
// callback; the owner moves the nub with SetPosition when its list scrolls.
// It takes touch events itself, so a drag never also arrives as mouse events.
class TScroller : public QWidget
{
    Q_OBJECT
public:
    explicit TScroller(QWidget *owner = nullptr);
    ~TScroller() override;

    void SetMax(int max);
    bool SetOnScroll(std::function<void(int)> callback);
    // Places the nub for a position without reporting it.
    void SetPosition(int pos);

    // The form's controls under their design names.
    const std::unique_ptr<Ui::Scroller> ui;

protected:
    bool event(QEvent *event) override;

private:
    void imgNubMouseDown();
    void imgNubMouseMove(const QPoint &screenPoint);
    void imgNubMouseUp();
    bool NubCanMove() const;

    bool dragging = false;
    int maxPos = 10;
    std::function<void(int)> onScroll;
    int position = 0;
};
