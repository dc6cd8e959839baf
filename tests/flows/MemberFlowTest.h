#pragma once

#include "common/FakeCardReaders.h"
#include "common/FixtureServer.h"
#include "common/KioskFolders.h"
#include "common/Waits.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class TFormShow_Controller;
class TMainClientLoginForm;
class QWidget;

namespace flowtest {

// The kiosk as it starts, with the real member screens, against a fixture
// server of the suite: a member logs in on the login screen's keys and walks
// through her screens. Countdowns are shortened (a second lasts a millisecond).
class MemberFlowTest : public testing::Test
{
protected:
    MemberFlowTest();
    ~MemberFlowTest() override;

    // The suite's server, serving that data folder.
    static void StartServer(const QString &dataFolder);
    static void StopServer();

    // Taps the login screen's keys, named as their pictures are ("A", "Tab", "Enter").
    void Type(const QString &keys);
    // Types "<name> Tab <password> Enter" and waits for the home screen; true when it shows.
    bool LogIn(const QString &name, const QString &password);
    // Waits for the messages a member with unread ones is shown a moment after
    // her home screen, after a notice, and closes them, so that what the test
    // opens next stays on top; true when she has none or they were closed.
    bool CloseHerUnreadMessages();
    // The home screen the login screen holds; null when none.
    TFormShow_Controller *Home() const;
    // Saves a picture of the widget, its charts laid out, under
    // build/<preset>/tests/screenshots/workout.
    static void Save(QWidget &screen, const QString &name);

    static inline kiosktest::FixtureServer *server = nullptr;
    kiosktest::ScopedExchangeTimeout exchangeTimeout;
    kiosktest::KioskFolders folders;
    kiosktest::FakeCardReaders readers;
    std::unique_ptr<TMainClientLoginForm> form;
    // The help page the home screen last opened; -1 before any.
    int helpPage = -1;
};

}
