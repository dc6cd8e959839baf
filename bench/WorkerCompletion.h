#pragma once

#include "comm/RequestDoneEvent.h"

#include <QEventLoop>
#include <QObject>

// A stand-in for the controller's window in the benchmarks: ends its event loop
// at each worker completion and keeps whether the exchange succeeded.
class WorkerCompletion : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() != kiosk::WindowMessageEvent::eventType())
            return QObject::event(event);
        succeeded = static_cast<kiosk::RequestDoneEvent *>(event)->succeeded();
        loop.quit();
        return true;
    }
    QEventLoop loop;
    bool succeeded = false;
};
