#pragma once

#include "common/KioskFolders.h"
#include "common/Waits.h"

#include <QList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QWidget;

namespace formstest {

// The program folder with the built pictures, and countdowns shortened so that
// one second of a form's countdown lasts `scale` seconds.
class FormsTest : public testing::Test
{
protected:
    explicit FormsTest(double scale = 0.001);
    ~FormsTest() override;

private:
    kiosktest::KioskFolders m_folders;
};

// Runs an action as soon as the event loop runs, e.g. inside a modal show.
void runSoon(std::function<void()> action);

// Waits until the widget is hidden; false after the time-out.
bool waitHidden(const QWidget *widget, int timeoutMs = kiosktest::kEventTimeoutMs);

// Saves a 1920 x 1080 picture of the screen background with the given windows
// drawn over it, bottom to top (hidden ones skipped), into a temporary folder.
void saveScreenshot(const QString &name, const QList<QWidget *> &windows);

}
