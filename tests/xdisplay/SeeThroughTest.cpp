// What the member sees of the see-through forms on an X display without a
// compositing manager, read back from the X server itself.

#include "common/KioskFolders.h"
#include "common/Waits.h"
#include "platform/widgets/PictureFile.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TErrorFrm.h"
#include "shell/TShowMessageForm.h"
#include "ui_TDataAnimFrm.h"
#include "ui_TErrorFrm.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kBackdropAlpha = 130;

// The screen beneath the forms: bands of strong colours, so that black, a
// pixel of the screen and the same pixel dimmed are told apart everywhere.
class BandedScreen : public QWidget
{
public:
    BandedScreen() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setGeometry(0, 0, 1920, 1080); }

    static QColor ColourAt(QPoint at) { return QColor::fromHsv((at.x() / 48 * 37 + at.y() / 54 * 11) % 360, 190, 235); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 48) {
            for (int y = 0; y < height(); y += 54)
                painter.fillRect(x, y, 48, 54, ColourAt({x, y}));
        }
    }
};

QColor Dimmed(QColor colour)
{
    const auto dim = [](int channel) { return channel * (255 - kBackdropAlpha) / 255; };
    return QColor(dim(colour.red()), dim(colour.green()), dim(colour.blue()));
}

QColor Blended(QColor face, QColor beneath, int alpha)
{
    const auto mix = [alpha](int top, int under) { return (top * alpha + under * (255 - alpha)) / 255; };
    return QColor(mix(face.red(), beneath.red()), mix(face.green(), beneath.green()),
                  mix(face.blue(), beneath.blue()));
}

// One pixel of the display and what it must show.
struct Probe
{
    QString what;
    QPoint at;
    QColor expected;
};

bool Near(QColor a, QColor b)
{
    constexpr int kTolerance = 4;
    return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance
        && std::abs(a.blue() - b.blue()) <= kTolerance;
}

bool AllShown(const QImage &display, const QList<Probe> &probes)
{
    return std::all_of(probes.begin(), probes.end(),
                       [&display](const Probe &probe) { return Near(display.pixelColor(probe.at), probe.expected); });
}

// The corners of a form that its shape leaves out: there the display must
// show what lies beneath it.
QList<QPoint> SeeThroughCorners(const QWidget &form)
{
    const QRect inside = form.rect().adjusted(1, 1, -2, -2);
    QList<QPoint> corners;
    for (const QPoint corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()}) {
        if (!form.mask().contains(corner))
            corners.append(form.mapToGlobal(corner));
    }
    return corners;
}

class SeeThroughTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "Xvfb is not installed: there is no X display to look at";
        // No countdown may close a form while the X server catches up.
        kiosk::KioskForm::SetCountdownScale(10.0);
        screen.show();
    }
    void TearDown() override { kiosk::KioskForm::SetCountdownScale(1.0); }

    // Probes at the see-through corners of a form, showing `beneath` there.
    static QList<Probe> CornerProbes(const QWidget &form, const std::function<QColor(QColor)> &beneath)
    {
        QList<Probe> probes;
        for (const QPoint at : SeeThroughCorners(form))
            probes.append({QStringLiteral("corner"), at, beneath(BandedScreen::ColourAt(at))});
        return probes;
    }

    // The face of a form at a point of its panel picture, before any blending.
    static QColor Face(QWidget *panel, QPoint at) { return panel->grab().toImage().pixelColor(at); }

    // Waits until the X server shows every probe as expected (or the time
    // runs out), saves the display for a person to look at and checks it.
    void ExpectDisplayed(const QString &name, const QList<Probe> &probes)
    {
        QImage display;
        // On a time-out the probes below say what the display never showed.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                display = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                return AllShown(display, probes);
            },
            kiosktest::kEventTimeoutMs));
        const QString folder = QDir::temp().filePath(QStringLiteral("kiosk-screenshots/xdisplay"));
        QDir().mkpath(folder);
        display.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        for (const Probe &probe : probes) {
            const QColor shown = display.pixelColor(probe.at);
            EXPECT_TRUE(Near(shown, probe.expected))
                << name.toStdString() << ", " << probe.what.toStdString() << " at " << probe.at.x() << ","
                << probe.at.y() << ": shows " << shown.name().toStdString() << ", expected "
                << probe.expected.name().toStdString();
            EXPECT_NE(shown, QColor(Qt::black)) << probe.what.toStdString();
        }
    }

    kiosktest::KioskFolders folders;
    BandedScreen screen;
};

TEST_F(SeeThroughTest, UnreadMessagesNoticeShowsTheScreenAroundItsBubble)
{
    TShowMessageForm notice;
    notice.SetMessageText(QStringLiteral("You have some unread messages."));
    QTimer::singleShot(0, &notice, [&] {
        const QList<Probe> probes = CornerProbes(notice, [](QColor under) { return under; });
        ASSERT_FALSE(probes.isEmpty());
        ExpectDisplayed(QStringLiteral("unread-notice"), probes);
        notice.Close();
    });
    notice.ShowModal();
}

TEST_F(SeeThroughTest, PleaseWaitOverlayBlendsOverTheDimmedScreen)
{
    auto *overlay = new TDataAnimFrm(&screen);
    overlay->ShowWithText(QStringLiteral("Please wait..."), true);
    const QPoint onPanel(415, 300);
    const QPoint global = overlay->mapToGlobal(onPanel);
    QList<Probe> probes = CornerProbes(*overlay, Dimmed);
    ASSERT_FALSE(probes.isEmpty());
    probes.append({QStringLiteral("dimmed screen"), {100, 100}, Dimmed(BandedScreen::ColourAt({100, 100}))});
    probes.append({QStringLiteral("panel at alpha 235"), global,
                   Blended(Face(overlay->ui->imgBack, onPanel), Dimmed(BandedScreen::ColourAt(global)), 235)});
    ExpectDisplayed(QStringLiteral("please-wait"), probes);
}

TEST_F(SeeThroughTest, ModalMessageDimsTheScreenAndBlendsItsBubble)
{
    TErrorFrm message;
    QTimer::singleShot(0, &message, [&] {
        const QPoint onPanel(415, 60);
        const QPoint global = message.mapToGlobal(onPanel);
        QList<Probe> probes = CornerProbes(message, Dimmed);
        ASSERT_FALSE(probes.isEmpty());
        probes.append({QStringLiteral("dimmed screen"), {1800, 1000}, Dimmed(BandedScreen::ColourAt({1800, 1000}))});
        probes.append({QStringLiteral("panel at alpha 200"), global,
                       Blended(Face(message.ui->imgBack, onPanel), Dimmed(BandedScreen::ColourAt(global)), 200)});
        ExpectDisplayed(QStringLiteral("modal-message"), probes);
        message.Close();
    });
    message.ShowModalMessage(QStringLiteral("No card reader connected."), QString(), QString(), 1, 0);
}

// The shared message form is shown again and again; a screen opened since its
// last showing must not cover it.
TEST_F(SeeThroughTest, AModalMessageShownAgainComesUpOverScreensOpenedSince)
{
    TErrorFrm message;
    QTimer::singleShot(0, &message, [&] { message.Close(); });
    message.ShowModalMessage(QStringLiteral("First."), QString(), QString(), 1, 0);
    BandedScreen openedSince;
    openedSince.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&openedSince));
    QTimer::singleShot(0, &message, [&] {
        const QPoint onPanel(415, 60);
        const QPoint global = message.mapToGlobal(onPanel);
        ExpectDisplayed(QStringLiteral("modal-message-again"),
                        {{QStringLiteral("panel at alpha 200"), global,
                          Blended(Face(message.ui->imgBack, onPanel), Dimmed(BandedScreen::ColourAt(global)), 200)}});
        message.Close();
    });
    message.ShowModalMessage(QStringLiteral("Second."), QString(), QString(), 1, 0);
}

}
