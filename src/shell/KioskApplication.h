#pragma once

#include <QApplication>

namespace kiosk {

// The application object. An exception that escapes an event handler never
// crosses the event loop: it is shown in the error display and the kiosk goes on.
class KioskApplication : public QApplication
{
    Q_OBJECT
public:
    KioskApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

}
