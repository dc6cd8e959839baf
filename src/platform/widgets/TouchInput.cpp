/*
 * Turns Qt touch events into plain touch records and sets up white widgets that receive such
 * events.
 */
#include "TouchInput.h"

#include <QPalette>
#include <QTouchEvent>
#include <QWidget>

namespace kiosk {

std::vector<TouchInput> touchInputs(const QTouchEvent &event)
{
    std::vector<TouchInput> inputs;
    for (const QEventPoint &point : event.points()) {
        TouchInput input;
        // Scaling before rounding keeps two decimals of Qt's fractional position: 12.34 becomes
        // 1234, which screenPoint() cuts back to 12.
        input.x = qRound(point.globalPosition().x() * 100);
        input.y = qRound(point.globalPosition().y() * 100);
        switch (point.state()) {
        case QEventPoint::Pressed:
            input.dwFlags = TouchInput::TOUCHEVENTF_DOWN;
            break;
        case QEventPoint::Released:
            input.dwFlags = TouchInput::TOUCHEVENTF_UP;
            break;
        // A finger resting still while another one moves counts as a move too.
        default:
            input.dwFlags = TouchInput::TOUCHEVENTF_MOVE;
            break;
        }
        inputs.push_back(input);
    }
    return inputs;
}

void makeTouchPanel(QWidget &panel)
{
    panel.setAutoFillBackground(true);
    QPalette white = panel.palette();
    white.setColor(QPalette::Window, Qt::white);
    panel.setPalette(white);
    panel.setAttribute(Qt::WA_AcceptTouchEvents);
}

}
