/*
 * Drives the last-workout screen against a fixture server and checks which GET requests its e-mail
 * button causes. A test logs a member in through OpenLastWorkout, triggers the button, lets Settle
 * wait for the answers and then reads the server's log through EmailRequests. The members differ
 * in their fixture visits, giving a pair of two visits, a pair of one visit with itself, and no
 * request; the last test has the server answer with status 500.
 */
#include "MemberFlowTest.h"

#include "comm/CommunicationCtrl.h"
#include "common/TestPaths.h"
#include "common/WorkerMarker.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TShowMessageForm.h"
#include "ui_TLastWorkOutForm.h"

#include <QTest>

namespace {

const QString kEmailPath = QStringLiteral("mach-api/visit_comparison/email/");

// A member logs in against the fixture server, opens her last workout on its
// graph page and taps the e-mail button.
class VisitComparisonEmailTest : public flowtest::MemberFlowTest
{
protected:
    static void SetUpTestSuite() { StartServer(kiosktest::fixturePath("server")); }
    static void TearDownTestSuite() { StopServer(); }

    VisitComparisonEmailTest()
    {
        server->setControl("{}");
        // The server lives as long as the suite, so the log still holds the requests of the test
        // before.
        server->clearRequests();
    }

    // Logs the member in with the password "<name>-pw" and opens the graph
    // page of her last workout.
    TLastWorkOutForm &OpenLastWorkout(const QString &name)
    {
        // ASSERT macros need a function that returns void. A failed step therefore throws, which
        // fails the test before it can use a screen that is not there.
        if (!LogIn(name, name + QStringLiteral("-pw")))
            throw std::runtime_error("no home screen for " + name.toStdString());
        if (!CloseHerUnreadMessages())
            throw std::runtime_error("her unread messages never showed");
        Home()->imgLastWorkUpClick();
        // The cast gives null both for a missing screen and for one of another type.
        auto *screen = dynamic_cast<TLastWorkOutForm *>(Home()->GetScreen(kiosk::HostedScreenKind::LastWorkout));
        if (screen == nullptr)
            throw std::runtime_error("no last-workout screen");
        screen->imgPlusUpClick();
        return *screen;
    }
    static void Tap(QWidget &button) { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); }
    static std::vector<kiosktest::LoggedRequest> EmailRequests()
    {
        std::vector<kiosktest::LoggedRequest> found;
        for (const kiosktest::LoggedRequest &r : kiosktest::RequestsBesidesMarkers(*server))
            if (r.path.startsWith(kEmailPath))
                found.push_back(r);
        return found;
    }
    // Every request the button caused has been answered and handled.
    static void Settle() { kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance()); }
};

TEST_F(VisitComparisonEmailTest, OneRequestNamesTheFirstAndTheLastVisit)
{
    TLastWorkOutForm &screen = OpenLastWorkout(QStringLiteral("anna"));
    ASSERT_TRUE(screen.ui->imgSendEmail->isVisible());
    server->clearRequests();
    Tap(*screen.ui->imgSendEmail);
    // Checked before Settle, because the click itself has to hide the button, not the answer.
    EXPECT_FALSE(screen.ui->imgSendEmail->isVisible());
    Settle();
    const auto sent = EmailRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, QStringLiteral("GET"));
    EXPECT_EQ(sent[0].path, kEmailPath + QStringLiteral("400-500/"));
    EXPECT_TRUE(sent[0].body.isEmpty());
}

TEST_F(VisitComparisonEmailTest, AVisitOfNoProgramIsItsOwnFirstVisit)
{
    TLastWorkOutForm &screen = OpenLastWorkout(QStringLiteral("bert"));
    server->clearRequests();
    Tap(*screen.ui->imgSendEmail);
    Settle();
    const auto sent = EmailRequests();
    ASSERT_EQ(sent.size(), 1u);
    // The path carries a pair even for a single visit, with its id 600 in both places.
    EXPECT_EQ(sent[0].path, kEmailPath + QStringLiteral("600-600/"));
}

TEST_F(VisitComparisonEmailTest, WithoutAFirstVisitNothingIsSent)
{
    TLastWorkOutForm &screen = OpenLastWorkout(QStringLiteral("cecilia"));
    server->clearRequests();
    screen.imgSendEmailClick();
    EXPECT_FALSE(screen.ui->imgSendEmail->isVisible());
    Settle();
    // Without the Settle before it, an empty log could just mean that a request was still on its
    // way.
    EXPECT_TRUE(EmailRequests().empty());
}

TEST_F(VisitComparisonEmailTest, AFailedAnswerShowsNothing)
{
    TLastWorkOutForm &screen = OpenLastWorkout(QStringLiteral("anna"));
    server->setFaults({{.path = "mach-api/visit_comparison/email/*", .status = 500}});
    server->clearRequests();
    Tap(*screen.ui->imgSendEmail);
    Settle();
    // Shows that the failing request really went out, and that it was not repeated.
    EXPECT_EQ(EmailRequests().size(), 1u);
    EXPECT_FALSE(ErrorFrm->isVisible());
    EXPECT_FALSE(ShowMessageForm->isVisible());
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(screen.IsGraphPanelVisible());
    EXPECT_FALSE(screen.ui->imgSendEmail->isVisible());
}

}
