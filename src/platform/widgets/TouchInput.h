#pragma once

#include <QPoint>
#include <vector>

class QTouchEvent;
class QWidget;

namespace kiosk {

// One touch point as the screens' touch handling reads it: a screen position in
// hundredths of a pixel and whether the point went down, up or moved.
struct TouchInput
{
    static constexpr unsigned TOUCHEVENTF_MOVE = 0x0001;
    static constexpr unsigned TOUCHEVENTF_DOWN = 0x0002;
    static constexpr unsigned TOUCHEVENTF_UP = 0x0004;

    int x = 0;
    int y = 0;
    unsigned dwFlags = 0;

    // The screen pixel of the point: hundredths truncated, never rounded.
    QPoint screenPoint() const { return {x / 100, y / 100}; }
};

// The points of a Qt touch event, in the event's order.
std::vector<TouchInput> touchInputs(const QTouchEvent &event);

// A white panel that takes touch events itself, so that Qt synthesises no mouse
// click beside the touch (the on-screen keyboard and the scroller).
void makeTouchPanel(QWidget &panel);

}
