#include "common/ui/HomeTestSupport.h"

#include "comm/CommunicationCtrl.h"
#include "common/Waits.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TKeybForm.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TFormShow_Controller.h"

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
    LoginToLogoutTest() : LoginFormTest("TimeOut=300\n", 0) { CommunicationCtrl::GetInstance()->ClearUser(); }

    void Type(const QString &keys)
    {
        for (const QString &key : keys.split(QLatin1Char(' '))) {
            QLabel *picture = form->keybForm->findChild<QLabel *>(QStringLiteral("img%1Up").arg(key));
            ASSERT_NE(picture, nullptr) << key.toStdString();
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        }
    }
};

TEST_F(LoginToLogoutTest, TypedLoginOpensTheHomeScreenAndIdleTimeLogsOut)
{
    form->showFullScreen();
    Type(QStringLiteral("A N N A Tab A N N A Line P W Enter"));
    ASSERT_TRUE(hometest::RunUntil([this] { return Home() != nullptr && Home()->isVisible(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Aalto Anna"));
    EXPECT_NE(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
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
