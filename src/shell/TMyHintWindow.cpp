#include "TMyHintWindow.h"

#include <QApplication>
#include <QFont>
#include <QToolTip>

namespace {

// 14 points at the kiosk screen's 96 dots per inch.
constexpr int kHintFontPixels = 19;
const QString kNoBorder = QStringLiteral("QToolTip { border: none; }");

}

void TMyHintWindow::Install()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kHintFontPixels);
    QToolTip::setFont(font);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (app != nullptr && !app->styleSheet().contains(kNoBorder))
        app->setStyleSheet(app->styleSheet() + kNoBorder);
}
