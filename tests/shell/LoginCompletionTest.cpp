/*
 * Checks what follows the end of a login chain: whether the member is refused, asked about an open
 * visit, relieved of a temporary card or taken to the home screen. A test gives the current member
 * a visit, cards or membership limits, then Complete() reports the chain's end, and the completion
 * runs its notices and questions in event loops of their own. ModalWatch steps in from inside
 * those loops, so its answer and action must be set before Complete(). Results are read from the
 * recorded texts, the fixture server's request log and the home screen's page. Date and time cases
 * rest on the fixed clock.
 */
#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "comm/CardReleaseRecords.h"
#include "comm/CommunicationCtrl.h"
#include "comm/RequestKinds.h"
#include "comm/WebResultCodes.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "common/Waits.h"
#include "model/webPerson.h"
#include "platform/Folders.h"
#include "platform/MainForm.h"
#include "platform/widgets/MessageBox.h"
#include "shell/LoginCompletion.h"
#include "shell/LoginResultHandler.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "settings/Globals.h"
#include "ui_TErrorFrm.h"
#include "ui_TFormShow_Controller.h"
#include "ui_TMainClientLoginForm.h"
#include "ui_TShowMessageForm.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

using hometest::LoginFormTest;

// The two ids come back as literals in VisitEnded() ("visits/77/") and CardReleased()
// ("cards/5/"); change them together.
constexpr int kOpenVisitId = 77;
constexpr int kCardId = 5;

// Watches the modal notices and questions the completion shows: records their
// texts, answers a question with yes or no, and runs an action while one is up.
class ModalWatch : public QObject
{
public:
    // On the application object the filter sees the events of widgets made later too, such as a
    // question form that exists only while the completion runs.
    ModalWatch() { qApp->installEventFilter(this); }
    ~ModalWatch() override { qApp->removeEventFilter(this); }

    // Show arrives before the form's modal loop runs, so anything to be done under the modal is
    // posted with a zero timer and happens once that loop turns. The filter returns false
    // throughout, which leaves the event to its widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (watched == ShowMessageForm) {
            notices << ShowMessageForm->ui->lblUnreadMsg->text();
            up = ShowMessageForm;
            // The action is posted ahead of the click on an answer, so a test can change the
            // member or the stay first and have the question answered after that.
            RunWhileUp(ShowMessageForm);
        } else if (auto *question = qobject_cast<TErrorFrm *>(watched); question != nullptr && question != ErrorFrm) {
            // ErrorFrm is of the same class but is the shared notice form; the condition above
            // keeps its texts out of the questions.
            questions << question->ui->Label1->text();
            up = question;
            RunWhileUp(question);
            // Without an answer set the question stays up until something else closes it, which
            // the tests of a stay that ends under a question rely on. The question is also the
            // timer's context, so the click is dropped if the form is deleted first.
            if (answer)
                QTimer::singleShot(0, question, [question, yes = *answer] {
                    // Image1 is the yes button and Image2 the no button.
                    QTest::mouseClick(yes ? question->ui->Image1 : question->ui->Image2, Qt::LeftButton);
                });
        }
        return false;
    }

    // Unset, true or false: leave the question alone, click yes, click no. It stays set for later
    // questions until a test changes it.
    std::optional<bool> answer;
    // Runs under the next notice or question only; it must be set again for each round of a loop.
    std::function<void()> whileUp;
    // The notice or question shown last.
    QPointer<QWidget> up;
    QStringList notices;
    QStringList questions;

private:
    void RunWhileUp(QObject *form)
    {
        // Emptied before it runs, so a second modal that the action itself brings up does not
        // start it again.
        if (whileUp)
            QTimer::singleShot(0, form, std::exchange(whileUp, nullptr));
    }
};

// Logins completed on 15 May 2024 at noon, local time. The home screen puts the
// last workout in front only for a visit under way, which shows what the
// completion decided.
class LoginCompletionTest : public LoginFormTest
{
protected:
    LoginCompletionTest() : LoginFormTest("ShowTrInfoWhenLogged=1\n", 0)
    {
        // Any visit's end and any card's release get an empty JSON object as their answer, so the
        // tests need only look at which requests were sent.
        server->setControl(R"({"routes": [{"method": "PUT", "path": "mach-api/visits/*", "body": {}},
                                          {"method": "DELETE", "path": "mach-api/cards/*", "body": {}}]})");
    }

    // A last visit, open or closed, with activities of these status letters.
    void GiveVisit(bool open, std::initializer_list<const char *> statuses)
    {
        // A visit without a logout time counts as open. The letters decide the rest for an RFID
        // login: {"N", "N"} is nothing performed, {"F", "N"} partly performed, {"F", "U"} fully
        // performed.
        auto visit = std::make_unique<webVisit>();
        visit->SetId(kOpenVisitId);
        if (!open)
            visit->SetLogout(QStringLiteral("2024-05-14T10:00:00Z"));
        for (const char *status : statuses) {
            auto activity = std::make_unique<webTrProgActivity>();
            activity->SetStatus(QLatin1String(status));
            visit->GetActivities().push_back(std::move(activity));
        }
        Member().SetLastVisit(std::move(visit));
    }

    // The default expiry is the text "null", with which the card logins below are admitted. Type 1
    // is the temporary RFID card and type 3 the temporary smart card.
    void GiveLoginCard(int type, const QString &expiry = QStringLiteral("null"))
    {
        auto card = std::make_unique<WebCard>();
        card->SetId(kCardId);
        card->SetCardType(type);
        card->SetRfidNumber("04A1B2C3");
        card->SetExpiryDate(expiry);
        Member().GetCards().push_back(std::move(card));
        // The member's card id has to match the card just added, as it names which of the member's
        // cards this one is.
        Member().SetCardId(kCardId);
    }

    void CardLogin()
    {
        SetCardLogin("04A1B2C3");
        form->loggedInByCard = true;
    }

    // Jane logged in anew by name, `hold` set up so that her completion stops
    // at a modal (a refusal notice, the end-visit question), the server's log
    // cleared for what follows.
    void LogInJaneHeldBy(const std::function<void()> &hold)
    {
        // The first round may have no screen yet, and deleting null does nothing. In later rounds
        // the old screen must go before LogInJane() replaces the member it holds.
        delete form->homeScreen;
        LogInJane();
        SetCardLogin("");
        // An answer left from an earlier case would close this case's question by itself.
        modals.answer.reset();
        hold();
        // Cleared last, so that requests made by the login or by the hold are not counted as the
        // completion's.
        server->clearRequests();
    }

    // Completes the login.
    void Complete()
    {
        // The handler must hear that a login started before the result 0 arrives. A 0 on its own
        // is another chain's end and completes nothing, as AChainEndAfterTheLoginAsksNothingAgain
        // shows.
        form->loginResults->LoginStarted();
        ResultOfStay(0);
    }

    // Looks at the log once, without waiting, so a false means only that the request has not been
    // sent so far.
    bool VisitEnded() { return Contains(MainWorkerRequests(), "PUT mach-api/visits/77/"); }
    bool CardReleased()
    {
        // Polls until the release shows up; a false takes the whole timeout, so this suits tests
        // that expect a release.
        const QString release = QStringLiteral("DELETE mach-api/cards/5/");
        // The release may follow the answer to the visit's end.
        return QTest::qWaitFor([&] { return Contains(MainWorkerRequests(), release); }, kiosktest::kEventTimeoutMs);
    }
    static bool Contains(const std::vector<QString> &sent, const QString &request)
    {
        return std::find(sent.begin(), sent.end(), request) != sent.end();
    }
    // Page 1 has the last workout in front, page 0 does not. The two checks differ in the page
    // alone, and both need a visible screen.
    bool HomeOpenWithVisitInProgress() { return Home() != nullptr && Home()->isVisible() && Home()->GetCurrentPage() == 1; }
    bool HomeOpenWithoutVisit() { return Home() != nullptr && Home()->isVisible() && Home()->GetCurrentPage() == 0; }

    // Members are built after the base fixture, so the login form exists before the clock is
    // fixed. They are destroyed before it too, which takes the event filter away while the form
    // still stands.
    kiosktest::ScopedFixedNow now{kiosktest::LocalAt(2024, 5, 15, 12, 0)};
    ModalWatch modals;
};

// The visit is the partly performed one that an RFID login asks about; with no card login set up
// it is neither asked about nor ended.
TEST_F(LoginCompletionTest, APasswordLoginLeavesAnOpenVisitAlone)
{
    GiveVisit(true, {"F", "N"});
    Complete();
    EXPECT_TRUE(HomeOpenWithoutVisit());
    EXPECT_FALSE(VisitEnded());
    EXPECT_TRUE(modals.questions.isEmpty());
}

// Both answers lead to the page of a visit in progress; only yes sends the visit's end.
TEST_F(LoginCompletionTest, AnRfidLoginAsksBeforeEndingAPartlyPerformedVisit)
{
    for (const bool yes : {false, true}) {
        // The first round's screen holds its member, whom the next login replaces.
        delete form->homeScreen;
        LogInJane();
        GiveVisit(true, {"F", "N"});
        CardLogin();
        modals.answer = yes;
        // The texts pile up over the rounds, and the comparison below expects this round's
        // question alone.
        modals.questions.clear();
        Complete();
        EXPECT_EQ(modals.questions, QStringList{"Your last visit is still open. Do you want to end it now?"});
        EXPECT_EQ(VisitEnded(), yes) << yes;
        EXPECT_TRUE(HomeOpenWithVisitInProgress()) << yes;
        server->clearRequests();
    }
}

// With no activity performed there is nothing to decide, so the member gets a notice instead of a
// question, and the temporary card is released along with the visit.
TEST_F(LoginCompletionTest, AnRfidLoginEndsAVisitOfNothingPerformedAndSaysSo)
{
    GiveVisit(true, {"N", "N"});
    GiveLoginCard(1);
    CardLogin();
    Complete();
    EXPECT_EQ(modals.notices, QStringList{"Your last visit had no performed exercises. It has now been closed."});
    EXPECT_TRUE(VisitEnded());
    EXPECT_TRUE(CardReleased()) << "a temporary RFID card goes with the visit";
    EXPECT_TRUE(HomeOpenWithVisitInProgress());
}

// "U" counts as performed just as "F" does, so no activity is left to ask about.
TEST_F(LoginCompletionTest, AnRfidLoginEndsAFullyPerformedVisitWithoutAsking)
{
    GiveVisit(true, {"F", "U"});
    GiveLoginCard(0);
    CardLogin();
    Complete();
    EXPECT_TRUE(modals.questions.isEmpty());
    EXPECT_TRUE(VisitEnded());
    EXPECT_TRUE(HomeOpenWithVisitInProgress());
}

// A card can need releasing with no visit to end: the last visit has its logout time, so the
// card's DELETE goes out and no PUT does.
TEST_F(LoginCompletionTest, ATemporaryRfidCardIsReleasedWhenTheLastVisitIsClosed)
{
    GiveVisit(false, {"F"});
    GiveLoginCard(1);
    CardLogin();
    Complete();
    EXPECT_TRUE(CardReleased());
    EXPECT_FALSE(VisitEnded());
    EXPECT_TRUE(HomeOpenWithoutVisit());
}

// A release an earlier run kept and never got out goes as the kiosk starts
// again, and is then forgotten.
TEST_F(LoginCompletionTest, AReleaseAnEarlierRunKeptGoesAtTheNextStart)
{
    // The global main form pointer is cleared before the form it points to is destroyed.
    kiosk::setMainForm(nullptr);
    form.reset();
    // Written while no login form exists, as if left on disk by an earlier run. The server's
    // address is kept with the release.
    const QString record = kiosk::CardReleaseRecords::Keep({kCardId, Member().BuildCardReleaseJSON(), QString()},
                                                           server->address());
    ASSERT_FALSE(record.isEmpty());
    // The count of two below must start with what the new form sends.
    ClearRequests();
    form = std::make_unique<TMainClientLoginForm>();
    kiosk::setMainForm(form.get());
    // The look-up of its card's record, then the release.
    EXPECT_TRUE(QTest::qWaitFor([&] { return RequestsTo(QStringLiteral("mach-api/cards/5/")) == 2 && !QFile::exists(record); },
                                kiosktest::kEventTimeoutMs));
}

// The visit is the same partly performed one that an RFID login asks about; with gReaderType 1 it
// is ended at once.
TEST_F(LoginCompletionTest, ASmartCardLoginEndsAnOpenVisitWithoutAsking)
{
    gReaderType = 1;
    GiveVisit(true, {"F", "N"});
    GiveLoginCard(3);
    CardLogin();
    // Put up by hand so that the check below can show that the completion takes the wait picture
    // down.
    form->dataAnimFrm->ShowWithText(QStringLiteral("Please wait"), false);
    Complete();
    EXPECT_TRUE(modals.questions.isEmpty());
    EXPECT_TRUE(VisitEnded());
    EXPECT_TRUE(CardReleased()) << "a temporary smart card goes with the visit";
    // The released card leaves the member's record and the controller's card text too, so nothing
    // later in the stay can use it.
    EXPECT_EQ(Member().GetCards().size(), 0u);
    EXPECT_TRUE(CommunicationCtrl::GetInstance()->GetCardText().isEmpty());
    EXPECT_FALSE(form->dataAnimFrm->isVisible());
    EXPECT_TRUE(HomeOpenWithVisitInProgress());
}

TEST_F(LoginCompletionTest, SmartCardResultsGoFirstAndTheLoginWaitsForThem)
{
    struct Upload : kiosk::CardResultUpload
    {
        // The return value says whether results are on their way, in which case the login waits.
        // The visit is reported as in progress in both cases.
        bool TakeCardResults(bool &visitInProgress) override
        {
            visitInProgress = true;
            return sends;
        }
        void ContinueUpload(int, int) override {}
        bool sends = true;
    } upload;
    // Only a pointer to this local object is registered, so it has to be set back to null before
    // the test returns.
    kiosk::CardResultUpload::Set(&upload);
    gReaderType = 1;
    GiveVisit(false, {"F"});
    CardLogin();
    Complete();
    EXPECT_EQ(form->homeScreen, nullptr) << "waits for 714";

    // Results that could not be sent do not keep the member out.
    upload.sends = false;
    form->dataAnimFrm->ShowWithText(QStringLiteral("Please wait"), false);
    Complete();
    EXPECT_FALSE(form->dataAnimFrm->isVisible());
    // The member's last visit is closed, so page 1 can come only from visitInProgress, which the
    // upload set even though it sent nothing.
    EXPECT_TRUE(HomeOpenWithVisitInProgress());
    kiosk::CardResultUpload::Set(nullptr);
}

// Each case changes one limit of an otherwise admitted member, with the clock at 12:00 on 15 May
// 2024. Limits are inclusive: an end date of 14 May refuses and 15 May admits, and opening at
// 12:00 or closing at 12:00 both admit at noon. Zero visits left refuses, one admits.
TEST_F(LoginCompletionTest, MembershipIsCheckedInOrderWithItsBoundaries)
{
    const struct
    {
        const char *name;
        std::function<void(webPerson &)> set;
        const char *refusal; // null: admitted
    } cases[] = {
        {"inactive", [](webPerson &m) { m.SetActive(false); }, "Your membership is not active."},
        {"inactive and expired",
         [](webPerson &m) {
             // Both faults at once show the order of the checks: the text is the inactive one, so
             // that check comes before the end date.
             m.SetActive(false);
             m.SetEndDate(QStringLiteral("2024-05-01T00:00:00Z"));
         },
         "Your membership is not active."},
        {"ended yesterday", [](webPerson &m) { m.SetEndDate(QStringLiteral("2024-05-14T00:00:00Z")); },
         "Your membership has expired."},
        {"ends today", [](webPerson &m) { m.SetEndDate(QStringLiteral("2024-05-15T00:00:00Z")); }, nullptr},
        {"on hold", [](webPerson &m) { m.SetOnHold(true); }, "Your membership is on hold."},
        {"opens at one", [](webPerson &m) { m.SetStartTime(QStringLiteral("13:00:00")); },
         "Your membership does not allow visits at this time of day."},
        {"opens at noon", [](webPerson &m) { m.SetStartTime(QStringLiteral("12:00:00")); }, nullptr},
        {"closed at eleven", [](webPerson &m) { m.SetEndTime(QStringLiteral("11:00:00")); },
         "Your membership does not allow visits at this time of day."},
        {"closes at noon", [](webPerson &m) { m.SetEndTime(QStringLiteral("12:00:00")); }, nullptr},
        {"no visits left", [](webPerson &m) { m.SetVisitsLeft(0); }, "You have no visits left"},
        {"one visit left", [](webPerson &m) { m.SetVisitsLeft(1); }, nullptr},
    };
    for (const auto &c : cases) {
        delete form->homeScreen;
        webPerson &member = LogInJane();
        c.set(member);
        modals.notices.clear();
        Complete();
        if (c.refusal == nullptr) {
            EXPECT_TRUE(HomeOpenWithoutVisit()) << c.name;
            EXPECT_TRUE(modals.notices.isEmpty()) << c.name;
            continue;
        }
        // An assertion rather than an expectation, since front() on an empty list is not allowed.
        ASSERT_EQ(modals.notices.size(), 1) << c.name;
        // Only the start is compared, because a notice may go on, as in "Your membership is on
        // hold. Please ask the staff for help."
        EXPECT_TRUE(modals.notices.front().startsWith(QLatin1String(c.refusal))) << c.name;
        EXPECT_EQ(form->homeScreen, nullptr) << c.name;
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr) << c.name;
    }
}

// The cards ran out on 1 May, two weeks before the fixed day. Types 2 and 0 refuse a card login
// and type 1 is let through; the last case has the same expired type 2 card but no card login, so
// its expiry does not matter.
TEST_F(LoginCompletionTest, AnExpiredCardRefusesACardLoginButNotATemporaryRfidCard)
{
    const struct
    {
        int cardType;
        bool cardLogin;
        bool admitted;
    } cases[] = {{2, true, false}, {0, true, false}, {1, true, true}, {2, false, true}};
    for (const auto &c : cases) {
        delete form->homeScreen;
        LogInJane();
        GiveLoginCard(c.cardType, QStringLiteral("2024-05-01T00:00:00Z"));
        SetCardLogin(c.cardLogin ? "04A1B2C3" : "");
        Complete();
        EXPECT_EQ(Home() != nullptr, c.admitted) << c.cardType << " " << c.cardLogin;
    }
}

// The server writes a card's last day as its midnight in UTC, which is the
// evening before west of UTC: the card still opens the door all that day.
TEST_F(LoginCompletionTest, ACardOpensThroughItsLastDayEastAndWestOfUtc)
{
    // Take 2024-05-15T00:00:00Z five hours west of UTC: as a local time it is 19:00 on 14 May, and
    // a check on that local date would refuse the card on its last day. The date as written has to
    // decide.
    const struct
    {
        const char *expiry;
        bool admitted;
    } cases[] = {{"2024-05-14T00:00:00Z", false}, {"2024-05-15T00:00:00Z", true}, {"2024-05-16T00:00:00Z", true}};
    for (const char *zone : kiosktest::DateTestZones) {
        const kiosktest::ScopedTimeZone inZone(zone);
        for (const auto &c : cases) {
            delete form->homeScreen;
            LogInJane();
            GiveLoginCard(kiosk::CardRecordType::kSmartCard, QString::fromLatin1(c.expiry));
            CardLogin();
            modals.notices.clear();
            Complete();
            EXPECT_EQ(Home() != nullptr, c.admitted) << zone << " " << c.expiry;
            EXPECT_EQ(modals.notices.size(), c.admitted ? 0 : 1) << zone << " " << c.expiry;
        }
    }
}

// Covers what a completion clears away: the earlier home screen, the typed name and password, and
// a notice still showing.
TEST_F(LoginCompletionTest, TheHomeScreenReplacesAnEarlierOneAndTheEditsAreEmptied)
{
    Complete();
    const QPointer<TFormShow_Controller> first = Home();
    ASSERT_FALSE(first.isNull());
    // Closing only hides the screen; the object stays until the next completion replaces it.
    first->Close();
    form->ui->LoginEdit->setText(QStringLiteral("jane"));
    form->ui->PasswordEdit->setText(QStringLiteral("secret"));
    ErrorFrm->ShowMessageText(QStringLiteral("an old notice"));
    Complete();
    // A deferred deletion waits for the event loop, which this test does not run; sending those
    // events by hand lets the QPointer show whether the screen was deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the replaced screen is deleted";
    EXPECT_TRUE(HomeOpenWithoutVisit());
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Doe Jane"));
    EXPECT_TRUE(form->ui->LoginEdit->text().isEmpty());
    EXPECT_TRUE(form->ui->PasswordEdit->text().isEmpty());
    EXPECT_FALSE(ErrorFrm->isVisible());
}

// Screens built ahead while the kiosk waits: each serves one login only, and
// one waiting never acts on its own.
TEST_F(LoginCompletionTest, AScreenBuiltAheadServesOneLoginAndTheNextIsBuiltAfterTheLogout)
{
    // The form's screens other than the current home screen. A closed home screen still counts as
    // Home() until the next login, so it is not among them.
    const auto waitingScreens = [this] {
        QList<TFormShow_Controller *> waiting;
        for (TFormShow_Controller *screen : form->findChildren<TFormShow_Controller *>())
            if (screen != Home())
                waiting.append(screen);
        return waiting;
    };
    Result(REQ_CONFIG); // the kiosk is ready for members
    ASSERT_EQ(waitingScreens().size(), 1);
    const QPointer<TFormShow_Controller> first = waitingScreens().front();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->GetMember(), nullptr);

    Complete();
    EXPECT_EQ(Home(), first.data());
    EXPECT_TRUE(HomeOpenWithoutVisit());
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Doe Jane"));
    EXPECT_TRUE(waitingScreens().isEmpty()) << "none is built while the member is on the home screen";

    Home()->imgLogoutUpClick();
    // The next screen is not there as soon as the logout click returns, so the event loop has to
    // run until it appears.
    ASSERT_TRUE(hometest::RunUntil([&] { return waitingScreens().size() == 1; }, kiosktest::kEventTimeoutMs));
    const QPointer<TFormShow_Controller> second = waitingScreens().front();
    ASSERT_FALSE(first.isNull()) << "the closed screen stays until the next login";
    EXPECT_EQ(first->windowHandle(), nullptr) << "but gives back its window meanwhile";
    EXPECT_NE(second->windowHandle(), nullptr);
    // A second configuration answer finds a screen waiting already and must not add another.
    Result(REQ_CONFIG);
    EXPECT_EQ(waitingScreens(), QList<TFormShow_Controller *>{second.data()}) << "one waits at a time";

    auto rick = std::make_unique<webPerson>();
    rick->SetFirstName(QStringLiteral("Rick"));
    rick->SetLastName(QStringLiteral("Roe"));
    rick->SetActive(true);
    // Rick is admitted with -1 visits left, unlike a member with 0.
    rick->SetVisitsLeft(-1);
    LogIn(std::move(rick));
    // LogIn() made Rick the current member, so the visit and card login from here on are his.
    GiveVisit(true, {"F", "N"});
    CardLogin();
    modals.answer = false;
    Complete();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the replaced screen is deleted";
    EXPECT_EQ(Home(), second.data());
    EXPECT_TRUE(HomeOpenWithVisitInProgress());
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Roe Rick"));
}

// Building ahead is only a head start: its failure must not throw out of the result handling, nor
// leave a half-built screen under the form.
TEST_F(LoginCompletionTest, AScreenThatCannotBeBuiltAheadIsBuiltAtTheLogin)
{
    // An empty program folder holds none of the pictures a screen needs, which makes the build
    // fail.
    QTemporaryDir noPictures;
    kiosk::Folders::setProgramFolder(noPictures.path());
    EXPECT_NO_THROW(Result(REQ_CONFIG));
    // Put back before Complete(), so that the login can build the screen that could not be built
    // ahead.
    kiosk::Folders::setProgramFolder(folders.programFolder());
    EXPECT_TRUE(form->findChildren<TFormShow_Controller *>().isEmpty());
    Complete();
    EXPECT_TRUE(HomeOpenWithoutVisit());
}

// The unread-messages notice runs its own event loop over the shown screen;
// a logout or the visit start's end of the turn meanwhile leaves no screen up.
TEST_F(LoginCompletionTest, TheTurnEndingDuringTheUnreadNoticeLeavesNoScreenShown)
{
    for (const bool visitStart : {false, true}) {
        SCOPED_TRACE(visitStart ? "visit start sent" : "logout");
        LogInJane();
        Member().SetInboxUnreadCount(2);
        // Notices are not cleared between the rounds, so a new one is recognised by the count
        // having grown.
        const qsizetype noticesBefore = modals.notices.size();
        bool homeShownUnderNotice = false;
        // Runs inside the notice's event loop, with the home screen already shown beneath it.
        modals.whileUp = [&] {
            homeShownUnderNotice = Home() != nullptr && Home()->isVisible();
            if (visitStart)
                ResultOfStay(-5);
            else
                Home()->imgLogoutUpClick();
        };
        Complete();
        // The count alone would be satisfied while the notice is still up, so the wait also asks
        // for it to be gone.
        ASSERT_TRUE(hometest::RunUntil(
            [&] { return modals.notices.size() > noticesBefore && !ShowMessageForm->isVisible(); }, kiosktest::kEventTimeoutMs));
        EXPECT_TRUE(homeShownUnderNotice);
        // Looks through all of the form's screens, not just Home(), so a replaced screen or one
        // built ahead must be hidden too.
        const auto noScreenShown = [this] {
            const auto screens = form->findChildren<TFormShow_Controller *>();
            return std::none_of(screens.begin(), screens.end(), [](QWidget *s) { return s->isVisible(); });
        };
        EXPECT_TRUE(hometest::RunUntil(noScreenShown, kiosktest::kEventTimeoutMs));
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    }
}

TEST_F(LoginCompletionTest, AResultDuringANoticeDoesNotStartASecondCompletion)
{
    Member().SetOnHold(true);
    // Starts as true, so the false expected below also proves that the action ran under the
    // notice.
    bool homeDuringNotice = true;
    modals.whileUp = [&] {
        ResultOfStay(0); // the same chain end once more, while the refusal is on screen
        homeDuringNotice = form->homeScreen != nullptr;
    };
    Complete();
    EXPECT_FALSE(homeDuringNotice);
    EXPECT_EQ(form->homeScreen, nullptr);
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
}

TEST_F(LoginCompletionTest, AMemberWhoLeftDuringTheQuestionGetsNoHomeScreen)
{
    GiveVisit(true, {"F", "N"});
    CardLogin();
    // No answer is set, so it is the end of the stay that closes the question and lets Complete()
    // return.
    modals.whileUp = [this] { ResultOfStay(-5); }; // the member's turn ended meanwhile
    Complete();
    EXPECT_EQ(form->homeScreen, nullptr);
    EXPECT_FALSE(VisitEnded());
}

// A login held after its chain, while its member is asked about her last
// visit or reads that it was closed, hears its stay end however it ends: the
// question or notice goes with her at once, nothing is done for her after
// it, and the login holds nothing up.
TEST_F(LoginCompletionTest, AHeldLoginHearsItsStaysEndAndLetsItsModalGo)
{
    // The first hold waits for an answer with the visit still open. The second is a notice that
    // comes up after the visit's end was sent.
    const struct
    {
        const char *name;
        std::initializer_list<const char *> statuses;
        bool asks;
    } holds[] = {{"end-visit question", {"F", "N"}, true}, {"not-performed notice", {"N", "N"}, false}};
    const struct
    {
        const char *name;
        std::function<void()> end;
    } endings[] = {
        {"the visit start's own logout", [this] { ResultOfStay(kiosk::WebResult::VisitStartSent); }},
        {"a card pulled", [this] { form->loginResults->LoginCardTakenOut(); }},
        {"any other end", [] { CommunicationCtrl::GetInstance()->EndCurrentStay(); }},
    };
    for (const auto &hold : holds) {
        for (const auto &ending : endings) {
            SCOPED_TRACE(std::string(hold.name) + ", " + ending.name);
            LogInJaneHeldBy([&] {
                GiveVisit(true, hold.statuses);
                CardLogin();
            });
            // All three start with the opposite of what is expected, so an action that never ran
            // fails the test.
            bool upAtTheEnd = false;
            bool upAfterTheEnd = true;
            bool heldAfterTheEnd = true;
            modals.whileUp = [&] {
                upAtTheEnd = modals.up != nullptr && modals.up->isVisible();
                ending.end();
                // Read straight after the ending with no turn of the event loop between, so the
                // modal must be gone by the time the call returns.
                upAfterTheEnd = modals.up != nullptr && modals.up->isVisible();
                heldAfterTheEnd = form->loginResults->LoginUnderWay();
            };
            Complete();
            EXPECT_TRUE(upAtTheEnd);
            EXPECT_FALSE(upAfterTheEnd) << "the modal went with the member";
            EXPECT_FALSE(heldAfterTheEnd);
            EXPECT_FALSE(form->loginResults->LoginUnderWay());
            EXPECT_EQ(form->homeScreen, nullptr);
            EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
            // In the notice case the visit's PUT went out, rightly, before the notice, so only the
            // question case can expect none.
            if (hold.asks) {
                EXPECT_FALSE(VisitEnded()) << "nobody answered the question";
            }
        }
    }
}

// The login screen takes cards and names while a completion's notice or
// question is up: a login that ends meanwhile is completed once that one has
// returned, not held without a screen.
TEST_F(LoginCompletionTest, ALoginEndingUnderAnotherMembersNoticeGetsItsHomeScreen)
{
    const struct
    {
        const char *name;
        std::function<void()> holdFirstMember;
    } cases[] = {
        {"refusal notice", [this] { Member().SetOnHold(true); }},
        {"end-visit question answered yes",
         [this] {
             GiveVisit(true, {"F", "N"});
             CardLogin();
             // The click is posted after the action below, so the yes arrives when Rick is already
             // the current member; it must end neither his visit nor hers.
             modals.answer = true;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogInJaneHeldBy(c.holdFirstMember);
        webPerson *rick = nullptr;
        modals.whileUp = [&] {
            auto next = std::make_unique<webPerson>();
            next->SetFirstName(QStringLiteral("Rick"));
            next->SetLastName(QStringLiteral("Roe"));
            next->SetActive(true);
            next->SetVisitsLeft(-1);
            rick = &LogIn(std::move(next));
            // This runs inside the first member's Complete(). Rick's screen is therefore checked
            // only after the outer call has returned.
            Complete(); // the second login's chain ends under the first one's modal
        };
        Complete();
        ASSERT_NE(rick, nullptr);
        EXPECT_TRUE(HomeOpenWithoutVisit());
        EXPECT_EQ(Home() != nullptr ? Home()->GetMember() : nullptr, rick);
        EXPECT_EQ(Home() != nullptr ? Home()->ui->lblPersonCard->text() : QString(), QStringLiteral("Roe Rick"));
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), rick);
        EXPECT_FALSE(VisitEnded()) << "the first member's visit is left to the first member";
    }
}

// A login that dies with its own request under another member's refusal
// notice takes that refused member along: nobody stays held without a screen.
TEST_F(LoginCompletionTest, ALoginDyingUnderAnotherMembersRefusalLeavesNoMemberHeld)
{
    server->setFaults({{.path = "mach-api/users/", .drop = true}});
    LogInJaneHeldBy([this] { Member().SetOnHold(true); });
    bool died = false;
    modals.whileUp = [&] {
        // The reader's number must be in place before the message that announces it, as the form
        // handles the message while it is being sent.
        readers.rfid = QStringLiteral("04A1B2C3");
        hometest::Send(form.get(), WM_KIOSK_RFID, 0, kiosk::CardState::kNumberRead);
        // Keeps the event loop turning inside the refusal notice until the dropped request has led
        // to its error text.
        died = hometest::RunUntil(
            [this] {
                const QStringList shown = ErrorFormShows();
                return std::any_of(shown.begin(), shown.end(), [](const QString &text) {
                    return text.startsWith(QLatin1String("Something went wrong"));
                });
            },
            kiosktest::kEventTimeoutMs);
    };
    Complete();
    ASSERT_TRUE(died) << "the card's login was tried and died";
    EXPECT_EQ(modals.notices, QStringList{"Your membership is on hold. Please ask the staff for help."});
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_EQ(form->homeScreen, nullptr);
}

// The next member's object may be built where the last one's was: what a
// completion does after its modal is for its own member stay only.
TEST_F(LoginCompletionTest, TheNextMemberBuiltWhereTheLastOneWasIsNotTakenForThem)
{
    const struct
    {
        const char *name;
        std::function<void()> holdFirstMember;
        // Both members' visits have id 77, so the log cannot tell whose visit was ended. Where the
        // first member's PUT goes out before the modal, the check for no PUT is left out.
        bool visitEndedBeforeTheModal; // the first member's, rightly
    } cases[] = {
        {"refusal notice", [this] { Member().SetOnHold(true); }, false},
        {"end-visit question answered yes",
         [this] {
             GiveVisit(true, {"F", "N"});
             CardLogin();
             modals.answer = true;
         },
         false},
        {"nothing-performed notice",
         [this] {
             GiveVisit(true, {"N"});
             CardLogin();
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogInJaneHeldBy(c.holdFirstMember);
        webPerson *rick = nullptr;
        modals.whileUp = [&] {
            // With the new member at the old address, comparing pointers would take Rick for the
            // member who left; only a check of the stay itself tells them apart.
            rick = &LogInWhereTheMemberWas();
            // Gives a mistaken completion something to end: a yes applied to the wrong member
            // would send this visit's PUT.
            GiveVisit(true, {"F", "N"}); // the next member's own open visit
        };
        Complete();
        ASSERT_NE(rick, nullptr);
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), rick) << "not logged out";
        EXPECT_EQ(form->homeScreen, nullptr) << "no screen for a login that has not ended";
        if (!c.visitEndedBeforeTheModal) {
            EXPECT_FALSE(VisitEnded()) << "the next member's visit stays open";
        }
    }
}

// Other chains end with 0 too (a failed rated visit start): the member already
// on the home screen keeps it and is not asked about the visit again.
TEST_F(LoginCompletionTest, AChainEndAfterTheLoginAsksNothingAgain)
{
    GiveVisit(true, {"F", "N"});
    CardLogin();
    modals.answer = false;
    Complete();
    ASSERT_EQ(modals.questions.size(), 1);
    const QPointer<QWidget> home = form->homeScreen;
    // Sent without LoginStarted(), unlike Complete(), so it is not the end of a login.
    ResultOfStay(0);
    EXPECT_EQ(modals.questions.size(), 1);
    EXPECT_EQ(form->homeScreen, home);
    EXPECT_TRUE(HomeOpenWithVisitInProgress());
}

}

// A member screen that fails to build stops the login: no home screen stays
// behind, at this login or the next, the member is let go and the error shown.
TEST_F(LoginCompletionTest, AHomeScreenWhoseSetUpThrowsIsDeletedAndTheMemberLetGo)
{
    QStringList errors;
    // Takes the place of the real message box, which would wait for a click. It writes to a local
    // list, so it is taken off again before the test ends.
    kiosk::MessageBox::SetHandler([&errors](kiosk::MessageBox::Kind, const QString &, const QString &text) {
        errors << text;
        return true;
    });
    // The failure comes from a screen hosted by the home screen, so it strikes while the home
    // screen is being set up and has to be undone.
    kiosk::HostedScreens::SetMaker(kiosk::HostedScreenKind::TrainingInfo,
                                   [](const kiosk::HostedScreenArgs &) -> std::unique_ptr<kiosk::HostedScreen> {
                                       throw std::runtime_error("The training program page could not be built.");
                                   });
    // The second round shows that the first failure left nothing that blocks or changes the next
    // login.
    for (int login = 1; login <= 2; ++login) {
        LogInJane();
        Complete();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Home(), nullptr) << login;
        EXPECT_TRUE(form->findChildren<TFormShow_Controller *>().isEmpty()) << login;
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr) << login;
    }
    kiosk::MessageBox::SetHandler({});
    // One error for each of the two logins: the failure is shown every time, and once only.
    EXPECT_EQ(errors, QStringList(2, QStringLiteral("The training program page could not be built.")));
}
