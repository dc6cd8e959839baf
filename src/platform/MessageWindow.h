#pragma once

#include "WindowMessage.h"

#include <QObject>
#include <functional>

namespace kiosk {

// A hidden window: a receiver of window messages that hands each one to its
// window procedure on the thread that owns it.
class MessageWindow : public QObject
{
public:
    using WindowProcedure = std::function<void(const WindowMessageEvent &)>;

    explicit MessageWindow(WindowProcedure procedure) : m_procedure(std::move(procedure)) {}

    bool event(QEvent *event) override
    {
        if (event->type() != WindowMessageEvent::eventType())
            return QObject::event(event);
        m_procedure(*static_cast<WindowMessageEvent *>(event));
        return true;
    }

private:
    WindowProcedure m_procedure;
};

}
