/*
 * Walks Anna through her messages and her progress in the kiosk, and checks both what the screens
 * show and which requests reached the fixture server. A typical test logs in with LogInAnna, which
 * empties the request log, then touches a control, calls Settle and reads MessageRequests. Without
 * Settle the log could be read before the worker has sent anything. The clock and time zone are
 * fixed, so request bodies can be compared as literal text.
 */
#include "common/ui/HomeTestSupport.h"

#include "comm/CommunicationCtrl.h"
#include "common/NoticeRecorder.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "common/TestPaths.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "platform/Format.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/KioskForm.h"
#include "screens/InstallScreens.h"
#include "screens/member/TContactForm.h"
#include "screens/member/TProgressForm.h"
#include "shell/ErrorFrmNotice.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TContactForm.h"
#include "ui_TFormShow_Controller.h"
#include "ui_TMainClientLoginForm.h"
#include "ui_TProgressForm.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

const QString kMessages = QStringLiteral("mach-api/messages/");

// Anna logs in against the fixture server (message 88 unread, trainer 7),
// reads her message, asks her trainer to call, and looks at her progress.
class MessagesAndProgressFlowTest : public hometest::LoginFormTest
{
protected:
    MessagesAndProgressFlowTest()
    {
        // Ends what an earlier test may have left on the shared controller before this one logs
        // in.
        CommunicationCtrl::GetInstance()->EndCurrentStay();
        kiosk::InstallScreens();
        // Canned routes stay on the server until they are replaced, so they are reset both here
        // and in the destructor.
        server->setControl("{}");
    }
    ~MessagesAndProgressFlowTest() override { server->setControl("{}"); }

    // Logs Anna in and waits for her messages screen, which her unread message opens.
    TContactForm &LogInAnna()
    {
        form->showFullScreen();
        form->ui->LoginEdit->setText(QStringLiteral("anna"));
        form->ui->PasswordEdit->setText(QStringLiteral("anna-pw"));
        form->LoginButtonClick();
        // Looked up again at each poll: there is no home screen before the login is answered, and
        // the cast gives null until the messages screen exists.
        const auto screen = [this] {
            return Home() ? dynamic_cast<TContactForm *>(Home()->GetScreen(kiosk::HostedScreenKind::Contact)) : nullptr;
        };
        // An ASSERT needs a function returning void, and this one returns a reference, so it
        // throws instead. GoogleTest reports the exception as a failure, with the texts the error
        // form showed.
        if (!hometest::RunUntil([&] { return screen() != nullptr && screen()->isVisible(); }, kiosktest::kEventTimeoutMs))
            throw std::runtime_error("no messages screen: " + ErrorFormShows().join(QLatin1Char('|')).toStdString());
        // The login's own requests have to be in the log before it is cleared, or a late one would
        // be counted as the test's.
        Settle();
        server->clearRequests();
        return *screen();
    }
    static void Settle() { kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance()); }
    static std::vector<kiosktest::LoggedRequest> MessageRequests()
    {
        // The prefix matches both the list path and a single message's path, and any method, so an
        // extra reload of the inbox would change the counts as well. Requests stay in the order
        // the server logged them.
        std::vector<kiosktest::LoggedRequest> found;
        for (const kiosktest::LoggedRequest &r : kiosktest::RequestsBesidesMarkers(*server))
            if (r.path.startsWith(kMessages))
                found.push_back(r);
        return found;
    }
    static void TouchRow(TContactForm &screen, int row)
    {
        // The messages start at row 1, so row 1 is message 88 in these tests.
        kiosk::StringGrid &grid = *screen.ui->StringGridMessages;
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(0, row).center());
    }
    // The click is delivered to the given widget itself, even when another one covers it.
    static void Tap(QWidget &control) { QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center()); }
    webPerson &Anna() const { return *CommunicationCtrl::GetInstance()->GetPerson(); }

    // Declared before the clock, so that the local time below is worked out in this zone. Helsinki
    // is two hours ahead of UTC on that day: 10:30 here appears as 08:30 in the request bodies.
    kiosktest::ScopedTimeZone zone{"Europe/Helsinki"};
    kiosktest::ScopedFixedNow now{kiosktest::LocalAt(2024, 3, 5, 10, 30)};
    kiosktest::NoticeRecorder notices;
};

TEST_F(MessagesAndProgressFlowTest, ReadingAMessageMarksItReadOnce)
{
    TContactForm &screen = LogInAnna();
    ASSERT_EQ(Anna().GetInboxUnreadCount(), 1);
    TouchRow(screen, 1);
    EXPECT_EQ(screen.ui->Memo1->toPlainText(), QStringLiteral("Good luck with the new program!"));
    Settle();
    auto sent = MessageRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, QStringLiteral("PUT"));
    EXPECT_EQ(sent[0].path, QStringLiteral("mach-api/messages/88/"));
    // The read mark carries the subject, the id and the time, not the message text.
    EXPECT_EQ(sent[0].body, R"({"subject":"Welcome","id":88,"read_at":"2024-03-05T08:30:00.000Z"})");
    EXPECT_EQ(Anna().GetInboxUnreadCount(), 0);

    Home()->imgCloseContactClick();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(Home()->ui->lblMsgNumber->isVisible());

    Home()->imgContactUpClick();
    TouchRow(screen, 1);
    // The log was not cleared after the first touch, so a count of one below means the second
    // touch sent nothing. Settling first gives a wrong second request time to arrive.
    Settle();
    EXPECT_EQ(MessageRequests().size(), 1u);
}

TEST_F(MessagesAndProgressFlowTest, TwoQuickTouchesMarkBothMessagesInOrder)
{
    // Replaces the inbox of member 42 with two messages, both unread: here the text "null" in
    // read_at means not read yet.
    server->setControl(R"({"routes": [{"method": "GET", "path": "mach-api/messages/", "query": {"recipientid": "42"},
        "body": [{"id": 88, "subject": "Welcome", "body": "One", "sender_fullname": "Tina", "sent_at": "2024-03-01T10:00:00Z", "read_at": "null"},
                 {"id": 89, "subject": "Classes", "body": "Two", "sender_fullname": "Tina", "sent_at": "2024-03-02T10:00:00Z", "read_at": "null"}]}]})");
    TContactForm &screen = LogInAnna();
    TouchRow(screen, 1);
    // No Settle between the touches, so the second can come while the first mark is still on its
    // way. Neither may be lost, and 88 has to arrive before 89.
    TouchRow(screen, 2);
    Settle();
    const auto sent = MessageRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path, QStringLiteral("mach-api/messages/88/"));
    EXPECT_EQ(sent[1].path, QStringLiteral("mach-api/messages/89/"));
}

TEST_F(MessagesAndProgressFlowTest, TheFirstTopicGoesToTheTrainer)
{
    TContactForm &screen = LogInAnna();
    const QString topic = TextCtrl::Text(QStringLiteral("ContactForm"), QStringLiteral("_TEMPMSG1"));
    // Drops notices shown during the login, so that the list compared below holds just the answer
    // to this send.
    notices.shown.clear();
    Tap(*screen.ui->imgSendUp);
    Settle();
    auto sent = MessageRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, QStringLiteral("POST"));
    EXPECT_EQ(sent[0].path, kMessages);
    // The topic is put into the JSON as it stands, so a translation with a quote or backslash
    // would need escaping here. The sender is Anna, 42, and the recipient her trainer, 7.
    EXPECT_EQ(QString::fromUtf8(sent[0].body),
              QStringLiteral(R"({"subject":"Kiosk send","body":"%1","sender":42,"recipient":7,)"
                             R"("sent_at":"2024-03-05T08:30:00.000Z","moderation_status":"a"})")
                  .arg(topic));
    const QString confirmation = TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_MSG_SENT"));
    EXPECT_EQ(notices.shown, QStringList{confirmation});

    // A refusal shows the server's own answer, never the confirmation.
    server->setControl(R"({"routes": [{"method": "POST", "path": "mach-api/messages/", "status": 500,
        "body": {"detail": "Trainer inbox closed"}}]})");
    notices.shown.clear();
    Tap(*screen.ui->imgSendUp);
    Settle();
    ASSERT_EQ(notices.shown.size(), 1);
    EXPECT_TRUE(notices.shown[0].contains(QStringLiteral("Trainer inbox closed")));
}

TEST_F(MessagesAndProgressFlowTest, WithoutATrainerTheSendButtonSendsNothing)
{
    // Anna as the server would send her without a trainer and without unread messages.
    QFile file(kiosktest::fixturePath("server/login/anna.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonArray users = QJsonDocument::fromJson(file.readAll()).array();
    QJsonObject anna = users[0].toObject();
    QJsonObject membership = anna[QStringLiteral("membership")].toObject();
    membership[QStringLiteral("personal_trainer")] = QJsonValue::Null;
    // Qt's JSON values are copies: the changed membership has to be put back into the user, and
    // the user into the array, or the edits are lost.
    anna[QStringLiteral("membership")] = membership;
    // With nothing unread the messages screen does not open by itself, so this test waits for the
    // home screen and opens the messages by hand instead of using LogInAnna.
    anna[QStringLiteral("inbox_unread_count")] = 0;
    users[0] = anna;
    // The name and password in the query tie the edited answer to this login.
    QJsonObject route{{QStringLiteral("method"), QStringLiteral("GET")},
                      {QStringLiteral("path"), QStringLiteral("mach-api/users/")},
                      {QStringLiteral("query"), QJsonObject{{QStringLiteral("username"), QStringLiteral("anna")},
                                                            {QStringLiteral("password"), QStringLiteral("anna-pw")}}},
                      {QStringLiteral("body"), users}};
    server->setControl(QJsonDocument(QJsonObject{{QStringLiteral("routes"), QJsonArray{route}}}).toJson());
    form->showFullScreen();
    form->ui->LoginEdit->setText(QStringLiteral("anna"));
    form->ui->PasswordEdit->setText(QStringLiteral("anna-pw"));
    form->LoginButtonClick();
    ASSERT_TRUE(hometest::RunUntil([this] { return Home() != nullptr && Home()->isVisible(); },
                                   kiosktest::kEventTimeoutMs));
    ASSERT_EQ(Anna().GetPersonalTrainer(), 0);
    Home()->imgContactUpClick();
    auto &screen = dynamic_cast<TContactForm &>(*Home()->GetScreen(kiosk::HostedScreenKind::Contact));
    Settle();
    server->clearRequests();
    // Finds whatever lies on top at the send button's place, as a finger would. Tapping the button
    // itself would reach it even when it is covered.
    QWidget *front = screen.childAt(screen.ui->imgSendUp->geometry().center());
    ASSERT_NE(front, nullptr);
    Tap(*front);
    Settle();
    EXPECT_TRUE(MessageRequests().empty());
}

TEST_F(MessagesAndProgressFlowTest, TheProgressScreenListsTheHistory)
{
    LogInAnna();
    Home()->imgCloseContactClick();
    // The history is not ready as soon as the home screen shows; the tab can be used once its
    // disabled picture is hidden.
    ASSERT_TRUE(hometest::RunUntil([this] { return Home()->ui->imgProgressDisabled->isHidden(); },
                                   kiosktest::kEventTimeoutMs));
    Home()->imgProgressUpClick();
    auto *screen = dynamic_cast<TProgressForm *>(Home()->GetScreen(kiosk::HostedScreenKind::Progress));
    ASSERT_NE(screen, nullptr);
    const kiosk::StringGrid &grid = *screen->ui->StringGridVisits;
    ASSERT_EQ(grid.RowCount(), 7);
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(grid.Cells(1, row), QStringLiteral("01:00")) << row;
    const kiosk::VisitList &visits = Anna().GetVisits();
    // The list runs from the oldest visit to the newest, the grid the other way round, so the
    // first data row is compared with the last visit.
    EXPECT_GT(visits.back()->GetLogin(), visits.front()->GetLogin());
    EXPECT_EQ(grid.Cells(0, 1), kiosk::FormatDateTime(u"ddddd", visits.back()->GetLogin()));
}

// The answer to a sent message is about the messages screen: it goes with that
// screen, whichever way the member leaves it, and not later over the next one.
TEST_F(MessagesAndProgressFlowTest, TheSentNoticeGoesWhenTheMemberLeavesTheMessages)
{
    TContactForm &screen = LogInAnna();
    ASSERT_TRUE(hometest::RunUntil([this] { return Home()->ui->imgProgressDisabled->isHidden(); },
                                   kiosktest::kEventTimeoutMs));
    // The notices on the real message form, for their full 30 seconds.
    struct OnScreenNotices
    {
        explicit OnScreenNotices(kiosk::Notice &recorder) : recorder(recorder)
        {
            kiosk::Notice::Set(&notice);
            // At the test scale a notice of 30 seconds would be gone after 30 milliseconds. At
            // full length, one that disappears was taken down by leaving the screen and not by its
            // countdown.
            kiosk::KioskForm::SetCountdownScale(1.0);
        }
        // Runs on an early return from a failed assertion too, so later tests get the recorder and
        // the short countdowns back, and no notice stays open.
        ~OnScreenNotices()
        {
            kiosk::Notice::Set(&recorder);
            kiosk::KioskForm::SetCountdownScale(0.001);
            ErrorFrm->Close();
        }
        kiosk::ErrorFrmNotice notice;
        kiosk::Notice &recorder;
    } onScreen(notices);
    const QString confirmation = TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_MSG_SENT"));
    const auto sendAndWait = [&] {
        // Each way of leaving has closed the messages, so they are opened again before the tap.
        // The same form object is used throughout.
        Home()->imgContactUpClick();
        Tap(*screen.ui->imgSendUp);
        return hometest::RunUntil([&] { return ErrorFrm->IsShowing(confirmation); }, kiosktest::kEventTimeoutMs);
    };
    const std::pair<const char *, std::function<void()>> leaves[] = {
        {"close button", [this] { Home()->imgCloseContactClick(); }},
        {"progress tab", [this] { Home()->imgProgressUpClick(); }},
    };
    for (const auto &[how, leave] : leaves) {
        ASSERT_TRUE(sendAndWait()) << how;
        leave();
        // Checked without waiting: the notice has to be gone by the time the leaving click
        // returns.
        EXPECT_FALSE(ErrorFrm->isVisible()) << how;
    }

    // A notice shown since the confirmation is not the screen's to take down.
    ASSERT_TRUE(sendAndWait());
    const QString other = QStringLiteral("The card could not be read.");
    // Takes the place of the confirmation on the same form, so closing the messages has to look at
    // which text is showing, not just at whether the form is visible.
    ErrorFrm->ShowMessageText(other);
    Home()->imgCloseContactClick();
    EXPECT_TRUE(ErrorFrm->IsShowing(other));

    ASSERT_TRUE(sendAndWait());
    // Comes last, because sendAndWait needs the home screen of a logged-in member.
    Home()->imgLogoutUpClick();
    EXPECT_FALSE(ErrorFrm->isVisible()) << "logout";
}

}
