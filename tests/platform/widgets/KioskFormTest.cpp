#include "platform/widgets/KioskForm.h"

#include "common/PaintCount.h"
#include "common/Waits.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using kiosktest::PaintCount;

// The controls shown with a form ask for a repaint of themselves; answered
// after the window system's first expose, the whole form would paint twice.
TEST(KioskFormTest, ControlsPaintOnceAsTheFormFirstShows)
{
    kiosk::KioskForm form;
    form.resize(400, 300);
    auto *caption = new QLabel(QStringLiteral("Welcome"), &form);
    auto *panel = new QWidget(&form);
    panel->setGeometry(0, 50, 400, 250);
    auto *inPanel = new QLabel(QStringLiteral("Inside"), panel);
    PaintCount counts[3];
    QWidget *watched[] = {caption, panel, inPanel};
    for (int i = 0; i < 3; ++i)
        watched[i]->installEventFilter(&counts[i]);

    // Shown as the kiosk shows its forms: from an event the loop delivers.
    QMetaObject::invokeMethod(&form, [&form] { form.show(); }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.windowHandle() != nullptr && form.windowHandle()->isExposed(); },
                                kiosktest::kEventTimeoutMs));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(counts[i].paints, 1) << watched[i]->metaObject()->className() << " " << i;
}

}
