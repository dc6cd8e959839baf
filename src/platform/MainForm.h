#pragma once

#include <QObject>

namespace kiosk {

// The application's main form as a receiver of window messages: the controller
// posts its results there. Null while there is none (during start-up, or after
// the form is gone).
QObject *mainForm();
void setMainForm(QObject *form);

}
