/*
 * Holds the main form in a QPointer, which turns null once the form is destroyed.
 */
#include "MainForm.h"

#include <QPointer>

namespace kiosk {

namespace {
QPointer<QObject> &Current()
{
    static QPointer<QObject> form;
    return form;
}
}

QObject *mainForm()
{
    return Current().data();
}

void setMainForm(QObject *form)
{
    Current() = form;
}

}
