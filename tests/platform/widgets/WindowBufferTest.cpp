#include "platform/widgets/WindowBuffer.h"

#include <QBackingStore>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A window prepared ahead gets its own native window and buffer; its owner's
// controls stay plain widgets, or the owner would paint and flush each of them
// to the display as a window of its own.
TEST(WindowBufferTest, PreparedWindowIsNativeAndItsOwnersControlsAreNot)
{
    QWidget owner;
    owner.resize(400, 300);
    auto *control = new QLabel(QStringLiteral("Log in"), &owner);
    owner.show();
    auto *prepared = new QWidget(&owner, Qt::Window | Qt::FramelessWindowHint);
    prepared->resize(400, 300);
    auto *later = new QLabel(QStringLiteral("shown later"), &owner);
    later->show();

    kiosk::PrepareWindowBuffer(*prepared);

    EXPECT_NE(prepared->windowHandle(), nullptr);
    ASSERT_NE(prepared->backingStore(), nullptr);
    EXPECT_EQ(prepared->backingStore()->size(), prepared->size());
    EXPECT_FALSE(prepared->isVisible());
    auto *addedAfter = new QLabel(&owner);
    for (QWidget *plain : std::initializer_list<QWidget *>{control, later, addedAfter}) {
        EXPECT_FALSE(plain->testAttribute(Qt::WA_NativeWindow)) << plain->metaObject()->className();
        EXPECT_EQ(plain->internalWinId(), 0u) << plain->metaObject()->className();
    }
}

// A closed window waiting for its deletion gives its native window and buffer
// back; one on the screen keeps them, and a released one still shows anew.
TEST(WindowBufferTest, OnlyAHiddenWindowGivesItsBufferBack)
{
    QWidget owner;
    auto *closed = new QWidget(&owner, Qt::Window | Qt::FramelessWindowHint);
    closed->resize(400, 300);
    auto *control = new QLabel(QStringLiteral("Log out"), closed);
    kiosk::PrepareWindowBuffer(*closed);
    QWidget shown;
    shown.resize(400, 300);
    shown.show();

    kiosk::ReleaseWindowBuffer(*closed);
    kiosk::ReleaseWindowBuffer(shown);

    EXPECT_EQ(closed->windowHandle(), nullptr);
    EXPECT_EQ(closed->backingStore(), nullptr);
    EXPECT_NE(shown.windowHandle(), nullptr);
    EXPECT_NE(shown.backingStore(), nullptr);
    closed->show();
    EXPECT_NE(closed->windowHandle(), nullptr);
    EXPECT_TRUE(control->isVisible());
}

}
