#include "KioskApplication.h"

#include "platform/KioskError.h"
#include "platform/widgets/FontFallbacks.h"
#include "platform/widgets/MessageBox.h"

#include <clocale>

namespace kiosk {

KioskApplication::KioskApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The application object takes LC_NUMERIC from the environment; numbers in
    // bodies and files must never follow it.
    std::setlocale(LC_NUMERIC, "C");
    InstallFontFallbacks();
}

bool KioskApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        MessageBox::ShowError(QString::fromStdString(e.what()));
    } catch (...) {
        MessageBox::ShowError(QString());
    }
    return false;
}

}
