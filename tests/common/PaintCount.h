#pragma once

#include <QEvent>
#include <QObject>

namespace kiosktest {

// Counts the paints of the widgets it is installed on as an event filter.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}
