#include "common/ui/HomeTestSupport.h"

#include "comm/CommunicationCtrl.h"
#include "common/Waits.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TKeybForm.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TFormShow_Controller.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// A member walks up to the kiosk, types the user name and password on the
// on-screen keys, sees the home screen greet her, and walks away; the kiosk
// logs her out once TimeOut seconds pass without a touch (300 s, a thousandth
// of it here).
class LoginToLogoutTest : public hometest::LoginFormTest
{
protected:
    LoginToLogoutTest() : LoginFormTest("TimeOut=300\n", 0) { CommunicationCtrl::GetInstance()->EndCurrentStay(); }

    void Type(const QString &keys)
    {
        for (const QString &key : keys.split(QLatin1Char(' '))) {
            QLabel *picture = form->keybForm->findChild<QLabel *>(QStringLiteral("img%1Up").arg(key));
            ASSERT_NE(picture, nullptr) << key.toStdString();
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        }
    }
};

// What the home screen showed, and for whom, at the moment it showed.
class HomeShowWatch : public QObject
{
public:
    HomeShowWatch() { qApp->installEventFilter(this); }
    ~HomeShowWatch() override { qApp->removeEventFilter(this); }

    bool shown = false;
    QString name;
    bool memberLoggedIn = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *home = qobject_cast<TFormShow_Controller *>(watched);
        if (home != nullptr && event->type() == QEvent::Show && !shown) {
            shown = true;
            name = home->ui->lblPersonCard->text();
            memberLoggedIn = CommunicationCtrl::GetInstance()->GetPerson() != nullptr;
        }
        return false;
    }
};

TEST_F(LoginToLogoutTest, TypedLoginOpensTheHomeScreenAndIdleTimeLogsOut)
{
    // The idle time is short enough to run out before a loaded machine lets
    // the test look at the screen: the screen is seen as it opens.
    HomeShowWatch home;
    form->showFullScreen();
    Type(QStringLiteral("A N N A Tab A N N A Line P W Enter"));
    ASSERT_TRUE(hometest::RunUntil([&home] { return home.shown; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(home.name, QStringLiteral("Aalto Anna"));
    EXPECT_TRUE(home.memberLoggedIn);
    ASSERT_NE(Home(), nullptr);
    EXPECT_EQ(Home()->TimerLogOut.interval(), 300);

    ASSERT_TRUE(hometest::RunUntil([this] { return !Home()->isVisible(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_TRUE(form->isVisible());
    const auto lookups = server->requests();
    ASSERT_FALSE(lookups.empty());
    EXPECT_TRUE(std::any_of(lookups.begin(), lookups.end(), [](const kiosktest::LoggedRequest &r) {
        return r.query.value(QStringLiteral("username")) == QLatin1String("anna")
               && r.query.value(QStringLiteral("password")) == QLatin1String("anna-pw");
    }));
}

}
