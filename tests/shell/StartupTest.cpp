/*
 * Runs the kiosk's real entry function, kioskMain(), inside the test process and checks its return
 * value, the messages raised, the settings left behind and which windows came up. The call blocks
 * until the kiosk ends, so a test that needs to act on a window first writes the ini files, then
 * arms timers that fire within the kiosk's own event loop, and only then makes the call. What the
 * timers see is kept in variables and asserted after the call returns.
 */
#include "comm/CommunicationThread.h"
#include "common/FakePcsc.h"
#include "common/FixtureServer.h"
#include "common/KioskFolders.h"
#include "common/Waits.h"
#include "platform/IniFile.h"
#include "platform/InstanceLock.h"
#include "platform/widgets/MessageBox.h"
#include "shell/KioskStartup.h"
#include "shell/TConnectionForm.h"
#include "shell/TErrorFrm.h"
#include "shell/TFrmPreferneces.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the kiosk while its start-up or message loop runs; a watch that never
// fires goes with its owner.
void whenReady(QObject *owner, std::function<bool()> ready, std::function<void()> action)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, action] {
        if (!ready())
            return;
        // Stopped before the action because the action may run an event loop of its own, in which
        // a live timer would fire again and repeat it. The timer is deleted later, not here, since
        // this lambda is still running from its signal.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

TFrmPreferneces *openDialog()
{
    // Null both when no modal window is up and when the modal one is of another type, so the
    // result doubles as the readiness test in runKiosk().
    return qobject_cast<TFrmPreferneces *>(QApplication::activeModalWidget());
}

class StartupTest : public testing::Test
{
protected:
    StartupTest()
    {
        kiosk::MessageBox::SetHandler([this](kiosk::MessageBox::Kind, const QString &, const QString &text) {
            messages << text;
            return true;
        });
    }
    // The handler captures this fixture, so it is taken out before the fixture's memory goes.
    ~StartupTest() override { kiosk::MessageBox::SetHandler({}); }

    QString settingsIni() const { return folders.settingsFolder() + "/Kiosk.ini"; }

    // Runs the kiosk; the dialog (when it opens) gets the given address and a
    // language and is saved, or is closed when the address is empty; a login
    // screen that shows is closed.
    int runKiosk(const QString &dialogAddress = {})
    {
        whenReady(&watches, [] { return openDialog() != nullptr; }, [this, dialogAddress] {
            dialogOpened = true;
            TFrmPreferneces *dialog = openDialog();
            dialog->findChild<QComboBox *>("IPComboBox")->setEditText(dialogAddress);
            dialog->findChild<QCheckBox *>("chkEngland")->setChecked(true);
            const char *button = dialogAddress.isEmpty() ? "btnClose" : "BtnSave";
            dialog->findChild<QPushButton *>(button)->click();
        });
        // The shared forms are looked at here because the run takes them down before kioskMain()
        // returns. Closing the login screen is what ends the run.
        whenReady(&watches, [] { return MainClientLoginForm && MainClientLoginForm->isVisible(); }, [this] {
            loginScreenShown = true;
            sharedFormsExisted = ConnectionForm && ShowMessageForm && ErrorFrm;
            MainClientLoginForm->close();
        });
        return kiosk::kioskMain();
    }

    kiosktest::KioskFolders folders;
    kiosktest::FakePcsc pcsc;
    QObject watches;
    QStringList messages;
    bool dialogOpened = false;
    bool loginScreenShown = false;
    bool sharedFormsExisted = false;
};

TEST_F(StartupTest, SecondInstanceIsRefused)
{
    // The test plays the first instance by holding the lock under the kiosk's own name; with a
    // different name here kioskMain() would not be refused.
    kiosk::InstanceLock running(QStringLiteral("Kiosk_Tallowmere_Software_mutex"));
    ASSERT_TRUE(running.isHeld());
    EXPECT_EQ(kiosk::kioskMain(), 1);
    EXPECT_EQ(messages, QStringList{
        "Kiosk already running! You can only have one instance running at the same time!"});
    EXPECT_FALSE(QFile::exists(folders.settingsFolder())) << "nothing is touched";
    EXPECT_TRUE(running.isHeld());
}

TEST_F(StartupTest, FirstStartOpensTheDialogEvenWithAnAddress)
{
    // Without an FStart key this counts as a first start, so the dialog opens although an address
    // is given. This file lies in the program folder, while the saved value is read back from the
    // settings folder.
    folders.writeFile(folders.programFolder() + "/Kiosk.ini", "[Kiosk]\nAddress=srv\n[Settings]\nLanguage=English.xml\n");
    EXPECT_EQ(runKiosk("entered"), 0);
    EXPECT_TRUE(dialogOpened);
    EXPECT_TRUE(loginScreenShown);
    EXPECT_EQ(gAddress, "entered");
    EXPECT_EQ(kiosk::IniFile(settingsIni()).readString("Kiosk", "Address", {}), "entered");
}

TEST_F(StartupTest, LaterStartGoesStraightToTheLoginScreen)
{
    folders.writeFile(settingsIni(), "[Kiosk]\nFStart=0\nAddress=srv\n");
    EXPECT_EQ(runKiosk(), 0);
    EXPECT_FALSE(dialogOpened);
    EXPECT_TRUE(loginScreenShown);
    EXPECT_TRUE(sharedFormsExisted);
    EXPECT_EQ(ErrorFrm, nullptr) << "the run's forms end with it";
}

TEST_F(StartupTest, ZeroAddressOpensNoDialog)
{
    // The text 0 counts as an address: in the next test, where the key is absent, the dialog does
    // open.
    folders.writeFile(settingsIni(), "[Kiosk]\nFStart=0\nAddress=0\n");
    EXPECT_EQ(runKiosk(), 0);
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(gAddress, "0");
}

TEST_F(StartupTest, DialogClosedWithoutAnAddressEndsTheProgram)
{
    folders.writeFile(settingsIni(), "[Kiosk]\nFStart=0\n");
    EXPECT_EQ(runKiosk(), 0);
    EXPECT_TRUE(dialogOpened);
    EXPECT_FALSE(loginScreenShown);
    EXPECT_EQ(MainClientLoginForm, nullptr) << "no window remains";
}

TEST_F(StartupTest, FirstStartWithAddressOnlyFromTheServerListEndsWhenUnsaved)
{
    folders.writeFile(folders.programFolder() + "/Kiosk.ini", "[Settings]\nLanguage=English.xml\n");
    folders.writeFile(folders.programFolder() + "/servers.lst", "listed\r\n");
    EXPECT_EQ(runKiosk(), 0);
    EXPECT_TRUE(dialogOpened);
    EXPECT_FALSE(loginScreenShown);
    EXPECT_EQ(gAddress, "") << "opening the dialog emptied the address";
}

TEST_F(StartupTest, TitleIsSetAndCaptionsAreTranslated)
{
    folders.writeFile(settingsIni(), "[Kiosk]\nFStart=0\nAddress=srv\n[Settings]\nLanguage=Finnish.xml\n");
    QString caption;
    // Armed before runKiosk() adds its own watch on the same condition: that one closes the form,
    // after which this condition would no longer hold and the caption would stay empty.
    whenReady(&watches, [] { return MainClientLoginForm && MainClientLoginForm->isVisible(); }, [&caption] {
        caption = MainClientLoginForm->findChild<QLabel *>("lblPassword")->text();
    });
    runKiosk();
    EXPECT_EQ(QApplication::applicationDisplayName(), "VEK Tallowmere Kiosk");
    EXPECT_EQ(caption, "Salasana:");
}

// "shutdown" typed while the server holds the kiosk's requests: the kiosk
// ends at once instead of waiting out each held exchange, so it can be
// started again right away. The server holds them, and the exchanges wait for
// them, past the test's time limit: a kiosk that waited for them never ends.
TEST_F(StartupTest, ShutdownDoesNotWaitForAServerThatHoldsItsRequests)
{
    const kiosktest::ScopedExchangeTimeout exchangeTimeout;
    kiosktest::FixtureServer server;
    server.setFaults({{.hold = true}});
    folders.writeFile(settingsIni(), "[Kiosk]\nFStart=0\nAddress=" + server.address().toUtf8() + "\nCAFile="
                                         + kiosktest::FixtureServer::caFile().toUtf8() + "\n[Settings]\nAuthUsername="
                                         + server.options().user.toUtf8() + "\nAuthPassword="
                                         + server.options().password.toUtf8() + "\n");
    bool shutDown = false;
    // Waiting for a first request makes sure an exchange is already held when the word is entered;
    // without it the run could end with nothing to wait for.
    whenReady(
        &watches, [&server] { return MainClientLoginForm && MainClientLoginForm->isVisible() && !server.requests().empty(); },
        [&shutDown] {
            MainClientLoginForm->findChild<QLineEdit *>("LoginEdit")->setText(QStringLiteral("shutdown"));
            shutDown = true;
            MainClientLoginForm->LoginButtonClick();
        });
    // A login screen that never asks the server still ends the run.
    QTimer::singleShot(kiosktest::kEventTimeoutMs, &watches, [&shutDown] {
        if (MainClientLoginForm && !shutDown)
            MainClientLoginForm->close();
    });
    // Called directly, since runKiosk() would close the login screen as soon as it showed, before
    // shutdown could be typed.
    EXPECT_EQ(kiosk::kioskMain(), 0);
    ASSERT_TRUE(shutDown) << "the login screen never asked the server";
    // Taking the lock succeeds only if the finished run has let go of it.
    EXPECT_TRUE(kiosk::InstanceLock(QStringLiteral("Kiosk_Tallowmere_Software_mutex")).isHeld());
}

}
