#include "MemberFlowTest.h"

#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "common/TestPaths.h"
#include "common/Waits.h"
#include "platform/WindowMessage.h"
#include "platform/widgets/KioskForm.h"
#include "screens/member/TClassesForm.h"
#include "settings/Globals.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "ui_TClassesForm.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Maija books or cancels a class at the demo gym and leaves while the outcome
// is up: the outcome shows from inside the classes screen's own handler, and
// the kiosk must come back from it to the login screen.
class LeaveDuringOutcomeFlowTest : public flowtest::MemberFlowTest
{
protected:
    static void SetUpTestSuite() { StartServer(kiosktest::fixturePath("demo")); }
    static void TearDownTestSuite() { StopServer(); }

    ~LeaveDuringOutcomeFlowTest() override
    {
        gTimeOut = 0;
        gShowClassesWeek = true;
    }

    // The classes screen in its list layout, loaded.
    TClassesForm *OpenClasses()
    {
        gShowClassesWeek = false;
        Home()->imgClassesUpClick();
        auto *classes = dynamic_cast<TClassesForm *>(Home()->GetScreen(kiosk::HostedScreenKind::Classes));
        if (classes == nullptr
            || !QTest::qWaitFor([classes] { return classes->ClassCount() > 0; }, kiosktest::kEventTimeoutMs))
            return nullptr;
        return classes;
    }

    // Chooses the first class that offers the action; false when none does.
    static bool Choose(TClassesForm &classes, TClassesForm::Action action)
    {
        for (int i = 0; i < classes.ClassCount(); ++i) {
            if (TClassesForm::ActionFor(classes.ClassAt(i)) != action)
                continue;
            kiosk::StringGrid &list = *classes.ui->StringGridClasses;
            QTest::mouseClick(&list, Qt::LeftButton, {}, list.CellRect(0, i + 1).center());
            return classes.GetSelectedClass() == &classes.ClassAt(i);
        }
        return false;
    }

    void PullCard()
    {
        kiosk::sendMessage(form.get(), WM_KIOSK_CARD, kiosk::CardSubState::kNone, kiosk::CardState::kNoCard);
    }

    // A TimeOut of a few seconds, shorter than the outcome's own: the next
    // idle moment starts the countdown.
    void GoIdle()
    {
        gTimeOut = 5;
        Home()->TimerLogOut.setInterval(1);
    }
};

TEST_F(LeaveDuringOutcomeFlowTest, TheKioskReturnsToTheLoginWhenTheMemberLeavesDuringTheOutcome)
{
    const struct
    {
        const char *name;
        TClassesForm::Action action;
        bool idle; // the idle logout, else the card pulled
    } cases[] = {
        {"booking, card pulled", TClassesForm::Action::SignUp, false},
        {"booking, idle logout", TClassesForm::Action::SignUp, true},
        {"cancelling, card pulled", TClassesForm::Action::Cancel, false},
        {"cancelling, idle logout", TClassesForm::Action::Cancel, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kiosk::KioskForm::SetCountdownScale(0.001);
        gTimeOut = 0;
        ASSERT_TRUE(LogIn(QStringLiteral("maija"), QStringLiteral("demo")));
        const QPointer<TFormShow_Controller> home = Home();
        const QPointer<TClassesForm> classes = OpenClasses();
        ASSERT_FALSE(classes.isNull());
        ASSERT_TRUE(Choose(*classes, c.action));

        // The outcome stays up for its full ten seconds unless closed: the
        // member leaves while it shows, then taps it away.
        kiosk::KioskForm::SetCountdownScale(1.0);
        enum { Waiting, Left, Closed } step = Waiting;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (step == Waiting && ErrorFrm->IsShownModally()) {
                step = Left;
                if (c.idle)
                    GoIdle();
                else
                    PullCard();
            } else if (step == Closed && ShowMessageForm->IsShownModally()) {
                ShowMessageForm->Close(); // her unread-messages notice, tapped away too
            } else if (step == Left && !home->isVisible()) {
                step = Closed;
                ErrorFrm->Close();
            }
        });
        watch.start(5);
        if (c.action == TClassesForm::Action::SignUp)
            classes->imgSignUpClick();
        else
            classes->imgCancelClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return step == Closed && classes.isNull(); }, kiosktest::kEventTimeoutMs));
        watch.stop();

        // The idle logout lets the member go; a pulled card only closes her screen.
        if (c.idle) {
            EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
        }
        EXPECT_FALSE(home->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(ErrorFrm->isVisible());
    }
}

}
