/*
 * Helpers for tests of the kiosk's forms: they shorten countdowns, act from within the event loop,
 * wait for a form to close and compose screenshots.
 */
#include "FormsTestSupport.h"

#include "platform/widgets/KioskForm.h"
#include "platform/widgets/PictureFile.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace formstest {

FormsTest::FormsTest(double scale)
{
    // The scale is shared by all forms, so the destructor puts 1.0 back for whatever runs next.
    kiosk::KioskForm::SetCountdownScale(scale);
}

FormsTest::~FormsTest()
{
    kiosk::KioskForm::SetCountdownScale(1.0);
}

void runSoon(std::function<void()> action)
{
    // A zero timer fires only from an event loop, so the caller can go on to open a modal form
    // first.
    QTimer::singleShot(0, std::move(action));
}

bool waitHidden(const QWidget *widget, int timeoutMs)
{
    return QTest::qWaitFor([widget] { return !widget->isVisible(); }, timeoutMs);
}

void saveScreenshot(const QString &name, const QList<QWidget *> &windows)
{
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    painter.drawPixmap(0, 0, kiosk::loadPicture(QStringLiteral("BackgroundPics//screen_background.png")));
    for (QWidget *window : windows) {
        if (window == nullptr || !window->isVisible())
            continue;
        // Forms paint their own blending and dimming; only their shape is
        // left to the window system.
        painter.save();
        // The mask is in the window's own coordinates: for a window at (100, 50), its point (0, 0)
        // moves to (100, 50) on the screen picture.
        if (!window->mask().isEmpty())
            painter.setClipRegion(window->mask().translated(window->geometry().topLeft()));
        painter.drawPixmap(window->geometry().topLeft(), window->grab());
        painter.restore();
    }
    painter.end();
    const QString folder = QDir::temp().filePath(QStringLiteral("kiosk-screenshots/forms"));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(screen.save(path)) << path.toStdString();
}

}
