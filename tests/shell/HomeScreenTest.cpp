/*
 * Drives the kiosk's home form through mouse clicks and posted kiosk codes, then checks which
 * pictures, pages and child screens result. A typical test sets the member and the global settings
 * first, builds the form with Make(), and then reads what it did from the recorded fake screens
 * and the server's request log. Settings and member data must be in place before Make(), because
 * the tests check the state the form builds from them. A second fixture swaps in a fake help
 * overlay and checks which help page opens. The last test is separate: it installs the tooltip
 * style and inspects the painted label.
 */
#include "common/ui/HomeTestSupport.h"
#include "common/ui/PaintedText.h"

#include "card/CardReaders.h"
#include "comm/CommunicationCtrl.h"
#include "common/FakeCardReaders.h"
#include "common/FakeHelpOverlay.h"
#include "common/Waits.h"
#include "model/webPerson.h"
#include "shell/MemberScreens.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMyHintWindow.h"
#include "shell/TShowMessageForm.h"
#include "settings/Globals.h"
#include "ui_TFormShow_Controller.h"
#include "ui_TShowMessageForm.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

using hometest::FakeScreen;
using hometest::HomeTest;
using Kind = kiosk::HostedScreenKind;

class HomeScreenTest : public HomeTest
{
protected:
    // Waits until the fixture server has seen n visit-history requests.
    bool WaitForHistoryRequests(int n)
    {
        // Passes as soon as n or more requests have arrived and returns false on timeout. A
        // surplus is accepted here, so a test that needs an exact number must compare RequestsTo()
        // itself afterwards.
        return QTest::qWaitFor([&] { return RequestsTo(QStringLiteral("mach-api/v1/visits/")) >= n; }, kiosktest::kEventTimeoutMs);
    }
};

TEST_F(HomeScreenTest, ControlsSitWhereTheScreenDesignPutsThem)
{
    auto &form = Make();
    // The places below are absolute pixels within this form size, so a scaled or resized form
    // would fail all of them.
    EXPECT_EQ(form.size(), QSize(1920, 1082));
    const struct
    {
        QWidget *control;
        QRect place;
    } cases[] = {
        {form.ui->Image1, {496, 23, 865, 83}},
        {form.ui->pnlForm, {56, 134, 1769, 757}},
        {form.ui->imgBoxBack, {56, 150, 1800, 930}},
        {form.ui->imgContactUp, {1515, 23, 80, 80}},
        {form.ui->imgHelpUp, {1712, 23, 80, 80}},
        {form.ui->imgLogoutUp, {186, 911, 110, 110}},
        {form.ui->imgTrProgUp, {479, 911, 110, 110}},
        {form.ui->imgLastWorkDisabled, {751, 911, 110, 110}},
        {form.ui->imgProgressUp, {1022, 911, 110, 110}},
        {form.ui->imgClassesUp, {1273, 911, 110, 110}},
        {form.ui->imgWriteToCardUp, {1600, 886, 135, 135}},
    };
    // The object name is added to the failure text, since a rectangle alone would not tell which
    // control moved.
    for (const auto &c : cases)
        EXPECT_EQ(c.control->geometry(), c.place) << c.control->objectName().toStdString();
}

TEST_F(HomeScreenTest, GreetsTheMemberByLastAndFirstNameBesideTheWelcome)
{
    auto &form = Make();
    EXPECT_EQ(form.ui->lblwelcome->text(), QStringLiteral("Welcome, "));
    EXPECT_EQ(form.ui->lblPersonCard->text(), QStringLiteral("Doe Jane"));
    // QRect::right() is the last pixel inside the rectangle, so + 1 gives the first free pixel and
    // + 5 the gap. A welcome label at x 100 with width 50 has right() 149, which puts the name at
    // x 155.
    EXPECT_EQ(form.ui->lblPersonCard->x(), form.ui->lblwelcome->geometry().right() + 1 + 5);
    EXPECT_EQ(form.ui->lblLogout->text(), QStringLiteral("Log out"));
    EXPECT_EQ(form.ui->lblTrProg->text(), QStringLiteral("Training programs"));
}

TEST_F(HomeScreenTest, WithoutALastVisitTheResultTabsAreDisabledAndNoHistoryIsAsked)
{
    // Both settings of the two button switches must give the same result: without a last visit the
    // tabs stay disabled even when they are switched on.
    for (const bool switchesOn : {true, false}) {
        gLastWorkBtn = gReportBtn = switchesOn;
        auto &form = Make();
        EXPECT_FALSE(form.ui->imgLastWorkDisabled->isHidden()) << switchesOn;
        EXPECT_FALSE(form.ui->imgProgressDisabled->isHidden()) << switchesOn;
        EXPECT_EQ(form.GetCurrentPage(), 0);
        ASSERT_EQ(Screens(Kind::TrainingInfo).size(), 1);
        // With no last visit there is nothing to report, so the training screen gets an empty
        // progress text.
        EXPECT_EQ(Screens(Kind::TrainingInfo).front()->progressInfo, QString());
        EXPECT_TRUE(Screens(Kind::LastWorkout).isEmpty());
        // FrontAt() yields the picture lying on top at the given control's place. The up, down and
        // disabled pictures of a tab share one place, so the topmost one is the state the member
        // sees.
        EXPECT_EQ(FrontAt(form.ui->imgTrProgUp), form.ui->imgTrprogDown);
        // Forgets this pass's screens; otherwise the next pass would find two training screens
        // where it asserts one.
        fakes.clear();
    }
    // A history request of our own goes after any the screens made.
    CommunicationCtrl::GetInstance()->RequestVisitHistory(99);
    // Waiting for our own request gives an earlier, unwanted one time to show up. If each of the
    // two forms had asked for the history, the count below would be 3 instead of 1.
    ASSERT_TRUE(WaitForHistoryRequests(1));
    EXPECT_EQ(RequestsTo(QStringLiteral("mach-api/v1/visits/")), 1);
}

TEST_F(HomeScreenTest, WithALastVisitTheFirstPageFollowsTheSettingAndTheVisitState)
{
    GiveLastVisit();
    gShowTrInfoWhenLogged = true;
    // The first argument says whether the login was by card, the second whether a visit is in
    // progress.
    auto &form = Make(false, false);
    EXPECT_EQ(form.GetCurrentPage(), 0);
    ASSERT_NE(form.GetScreen(Kind::LastWorkout), nullptr);
    // The last workout screen is already built at this point but kept hidden, so its existence
    // alone does not mean its page is showing.
    EXPECT_TRUE(form.GetScreen(Kind::LastWorkout)->isHidden());
    EXPECT_TRUE(form.ui->imgLastWorkDisabled->isHidden());
    EXPECT_EQ(FrontAt(form.ui->imgTrProgUp), form.ui->imgTrprogDown);
    // The tab is enabled but not selected: its normal picture is on top, neither the pressed nor
    // the disabled one.
    EXPECT_EQ(FrontAt(form.ui->imgLastWorkUp), form.ui->imgLastWorkUp);
    EXPECT_EQ(Screens(Kind::TrainingInfo).front()->progressInfo, QStringLiteral("2 of 3 exercises done"));

    // The setting still asks for the training page, yet a visit in progress overrides it and page
    // 1 opens first.
    auto &resumed = Make(false, true);
    EXPECT_EQ(resumed.GetCurrentPage(), 1);
    EXPECT_FALSE(resumed.GetScreen(Kind::LastWorkout)->isHidden());
    EXPECT_EQ(FrontAt(resumed.ui->imgLastWorkUp), resumed.ui->imgLastWorkDown);
    // childAt() returns the topmost visible child at that point, so this proves the screen really
    // covers the panel and is not merely marked as shown.
    EXPECT_EQ(resumed.ui->pnlForm->childAt(10, 10), resumed.GetScreen(Kind::LastWorkout));
}

TEST_F(HomeScreenTest, ProgressTabOpensOnlyWhenTheVisitHistoryAnswers)
{
    GiveLastVisit();
    // A negative code stands beside the positive one because the tab must open on either answer;
    // only the arrival of a reply matters here.
    for (const long answer : {7L, -7L}) {
        auto &form = Make();
        // Before any answer the disabled picture lies on top, although the member has a last
        // visit.
        EXPECT_EQ(FrontAt(form.ui->imgProgressUp), form.ui->imgProgressDisabled);
        hometest::Send(&form, WM_KIOSK_WEB_RESULT, answer);
        EXPECT_TRUE(form.ui->imgProgressDisabled->isHidden()) << answer;
        EXPECT_EQ(FrontAt(form.ui->imgProgressUp), form.ui->imgProgressUp) << answer;
    }
    // Each of the two passes builds a form that asks once, hence two requests. They arrive
    // asynchronously, so the log may only be searched after this wait.
    ASSERT_TRUE(WaitForHistoryRequests(2));
    for (const auto &request : server->requests())
        if (request.path.startsWith(QStringLiteral("mach-api/v1/visits/"))) {
            // Other requests in the log are skipped; those for the history must carry the member's
            // own id.
            EXPECT_EQ(request.query.value(QStringLiteral("user__id")), QStringLiteral("42"));
        }
}

TEST_F(HomeScreenTest, ReaderInformationAlsoOpensTheProgressTab)
{
    GiveLastVisit();
    auto &form = Make();
    // The value decides, not the message itself: 0 leaves the tab disabled, 1 opens it.
    hometest::Send(&form, WM_KIOSK_READER_INFO, 0);
    EXPECT_FALSE(form.ui->imgProgressDisabled->isHidden());
    hometest::Send(&form, WM_KIOSK_READER_INFO, 1);
    EXPECT_TRUE(form.ui->imgProgressDisabled->isHidden());
}

TEST_F(HomeScreenTest, UnreadMessagesShowTheBadgeAndTheNoticeOnceThenTheMessages)
{
    // Set before Make(), so that the badge is right from the start, before the form is even shown.
    Member().SetInboxUnreadCount(3);
    auto &form = Make();
    EXPECT_FALSE(form.ui->imgMsgNumber->isHidden());
    EXPECT_EQ(form.ui->lblMsgNumber->text(), QStringLiteral("3"));
    // The badge lies over the messages button and therefore takes the clicks meant for it, which
    // is why a later step clicks the badge.
    EXPECT_EQ(FrontAt(form.ui->imgContactUp), form.ui->imgMsgNumber);

    int notices = 0;
    struct Counter : QObject
    {
        // Points at the test's local counter, which is declared before the filter and so outlives
        // it.
        int *count;
        explicit Counter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            *count += event->type() == QEvent::Show ? 1 : 0;
            // Returning false lets the event go on to the form; the filter counts Show events
            // without changing how the notice behaves.
            return false;
        }
    } counter(&notices);
    // The filter is a local QObject. Qt drops a destroyed filter from the object it watches, so it
    // needs no removal at the end.
    ShowMessageForm->installEventFilter(&counter);
    form.show();
    EXPECT_EQ(notices, 0) << "the notice opens once the screen is on the display";
    // Runs the event loop, because the notice comes first and the messages screen opens only after
    // it.
    ASSERT_TRUE(hometest::RunUntil([this] { return !Screens(Kind::Contact).isEmpty(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(ShowMessageForm->ui->lblUnreadMsg->text(), QStringLiteral("You have some unread messages."));
    ASSERT_EQ(Screens(Kind::Contact).size(), 1);
    EXPECT_FALSE(Screens(Kind::Contact).front()->isHidden());
    // The messages screen is made without the home form as its owner, unlike the classes and
    // training screens.
    EXPECT_EQ(Screens(Kind::Contact).front()->args.owner, nullptr);
    EXPECT_FALSE(form.ui->imgCloseContact->isHidden());
    EXPECT_EQ(FrontAt(form.ui->imgContactUp), form.ui->imgCloseContact);
    EXPECT_TRUE(form.ui->lblMsgNumber->isHidden());
    EXPECT_EQ(form.ui->lblContact->text(), QStringLiteral("Close messages"));

    // Changed while the messages are open: closing them must read the count again, so the badge
    // goes from 3 to 1.
    Member().SetInboxUnreadCount(1);
    QTest::mouseClick(form.ui->imgCloseContact, Qt::LeftButton);
    EXPECT_TRUE(Screens(Kind::Contact).front()->isHidden());
    EXPECT_EQ(form.ui->lblMsgNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(FrontAt(form.ui->imgContactUp), form.ui->imgMsgNumber);
    EXPECT_EQ(form.ui->lblContact->text(), QStringLiteral("Messages"));
    EXPECT_TRUE(form.ui->imgCloseContact->isHidden());

    Member().SetInboxUnreadCount(0);
    // The badge still shows 1 from the last closing, so it is on top and gets the click. The count
    // of 0 takes effect when the messages close again.
    QTest::mouseClick(form.ui->imgMsgNumber, Qt::LeftButton);
    QTest::mouseClick(form.ui->imgCloseContact, Qt::LeftButton);
    EXPECT_EQ(FrontAt(form.ui->imgContactUp), form.ui->imgContactUp);
    EXPECT_TRUE(form.ui->lblMsgNumber->isHidden());
    // Opening the messages a second time shows the same screen again, and no second notice
    // appears.
    EXPECT_EQ(Screens(Kind::Contact).size(), 1);
    EXPECT_EQ(notices, 1);
}

// The unread notice comes a moment after the screen shows. A member who left
// meanwhile (the object freed with the stay) is neither read nor told.
TEST_F(HomeScreenTest, TheUnreadNoticeOfAMemberWhoLeftMeanwhileReadsNothing)
{
    Member().SetInboxUnreadCount(2);
    auto &form = Make();
    form.show();
    // The notice is delayed by a single-shot timer that is a child of the form. Holding on to it
    // lets the test wait for exactly that moment instead of a guessed time.
    QTimer *noticeStep = nullptr;
    for (QTimer *timer : form.findChildren<QTimer *>())
        if (timer->isActive() && timer->isSingleShot())
            noticeStep = timer;
    ASSERT_NE(noticeStep, nullptr) << "the notice waits for the screen's first paint";
    // A new login ends the earlier stay while the timer is still running, so the pending step now
    // belongs to a member who is gone.
    LogInJane();
    // An inactive timer means its delay is over; the processEvents() call after it lets anything
    // the step queued run before the checks.
    ASSERT_TRUE(hometest::RunUntil([&] { return !noticeStep->isActive(); }, kiosktest::kEventTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ShowMessageForm->isVisible());
    EXPECT_TRUE(Screens(Kind::Contact).isEmpty());
    // The form reports no member rather than the newly logged in one.
    EXPECT_EQ(form.GetMember(), nullptr);
}

TEST_F(HomeScreenTest, NoBadgeAndNoNoticeWhenTheMessagesButtonIsOff)
{
    // The switch outranks the unread count: with three messages waiting, both the button and its
    // badge stay hidden.
    gMsgBtn = false;
    Member().SetInboxUnreadCount(3);
    auto &form = Make();
    form.show();
    EXPECT_TRUE(form.ui->imgMsgNumber->isHidden());
    EXPECT_TRUE(form.ui->imgContactUp->isHidden());
    EXPECT_TRUE(Screens(Kind::Contact).isEmpty());
}

TEST_F(HomeScreenTest, EachTabOpensItsScreenOnceAndBringsItToTheFront)
{
    // Without a last visit the last workout and progress tabs would be disabled and could not be
    // clicked.
    GiveLastVisit();
    gShowTrInfoWhenLogged = true;
    auto &form = Make();
    const struct
    {
        QWidget *tab;
        Kind kind;
        int page;
        // False for the progress screen, which is made with a null owner.
        bool ownedByHome;
    } tabs[] = {
        {form.ui->imgClassesUp, Kind::Classes, 4, true},
        {form.ui->imgLastWorkUp, Kind::LastWorkout, 1, true},
        {form.ui->imgProgressUp, Kind::Progress, 7, false},
        {form.ui->imgTrProgUp, Kind::TrainingInfo, 0, true},
    };
    hometest::Send(&form, WM_KIOSK_WEB_RESULT, 7); // opens the progress tab
    // The first round may create screens, the second must reuse them: one screen per kind is still
    // expected after both.
    for (int round = 0; round < 2; ++round) {
        for (const auto &t : tabs) {
            QTest::mouseClick(t.tab, Qt::LeftButton);
            EXPECT_EQ(form.GetCurrentPage(), t.page);
            ASSERT_EQ(Screens(t.kind).size(), 1) << t.page;
            FakeScreen *screen = Screens(t.kind).front();
            EXPECT_EQ(form.ui->pnlForm->childAt(10, 10), screen) << t.page;
            EXPECT_EQ(screen->args.owner, t.ownedByHome ? &form : nullptr);
            EXPECT_EQ(screen->args.member, &Member());
        }
    }
}

TEST_F(HomeScreenTest, PressingATabSelectsItAndLeavesDisabledTabsDisabled)
{
    auto &form = Make(); // no last visit: last workout and progress disabled
    // Press and release are split to show that the pictures change on the press already, before
    // the click is complete.
    QTest::mousePress(form.ui->imgClassesUp, Qt::LeftButton);
    EXPECT_EQ(FrontAt(form.ui->imgClassesUp), form.ui->imgClassesDown);
    // Selecting one tab puts the former one back to its normal picture.
    EXPECT_EQ(FrontAt(form.ui->imgTrProgUp), form.ui->imgTrProgUp);
    EXPECT_EQ(FrontAt(form.ui->imgLastWorkUp), form.ui->imgLastWorkDisabled);
    EXPECT_EQ(FrontAt(form.ui->imgProgressUp), form.ui->imgProgressDisabled);
    QTest::mouseRelease(form.ui->imgClassesUp, Qt::LeftButton);

    // The classes tab's pressed picture takes the click but changes no tab.
    QTest::mousePress(form.ui->imgTrProgUp, Qt::LeftButton);
    QTest::mouseRelease(form.ui->imgTrProgUp, Qt::LeftButton);
    QTest::mouseClick(form.ui->imgClassesDown, Qt::LeftButton);
    // The page and the tab pictures can differ: the click leaves the classes page open while the
    // training tab, pressed last, keeps its selected picture.
    EXPECT_EQ(form.GetCurrentPage(), 4);
    EXPECT_EQ(FrontAt(form.ui->imgTrProgUp), form.ui->imgTrprogDown);
}

TEST_F(HomeScreenTest, ClassAnswersReachAShownClassesScreenAndOutcomesAHiddenOneToo)
{
    auto &form = Make();
    // Each code appears with both signs, since a failure must reach the screen just as a success
    // does.
    const long codes[] = {121, -121, 122, -122, 130, -130, 131, -131};
    for (const long code : codes)
        hometest::Send(&form, WM_KIOSK_WEB_RESULT, code, 5); // no classes screen yet: dropped
    QTest::mouseClick(form.ui->imgClassesUp, Qt::LeftButton);
    FakeScreen *classes = Screens(Kind::Classes).front();
    for (const long code : codes)
        hometest::Send(&form, WM_KIOSK_WEB_RESULT, code, 5);
    // A code the classes screen has no use for; the size check below would be 9 instead of 8 if it
    // were passed on.
    hometest::Send(&form, WM_KIOSK_WEB_RESULT, 779);
    ASSERT_EQ(classes->webResults.size(), std::size(codes));
    // Order matters too: answers must arrive as they were sent, each with its second value of 5.
    for (size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(classes->webResults[i], std::make_pair(codes[i], 5L));
    // From here 121 is dropped because the screen is hidden, so the size stays at 8.
    classes->hide();
    hometest::Send(&form, WM_KIOSK_WEB_RESULT, 121);
    EXPECT_EQ(classes->webResults.size(), std::size(codes));
    // A booking's outcome comes with its number: the screen waits for it
    // while another page shows.
    hometest::Send(&form, WM_KIOSK_WEB_RESULT, -130, 9);
    // Only the outcome -130 was added, making 9 entries, and it kept its own number 9.
    ASSERT_EQ(classes->webResults.size(), std::size(codes) + 1);
    EXPECT_EQ(classes->webResults.back(), std::make_pair(-130L, 9L));
}

TEST_F(HomeScreenTest, CardButtonFollowsReaderLoginCardAndVisit)
{
    const struct
    {
        // With reader 0 the button depends on the login card: it shows with no card (0), or with a
        // card when questions are loaded and no visit is in progress. Card 7 with questions shows
        // it; the same card during a visit does not.
        unsigned char reader;
        int cardId;
        bool loadQuestions;
        bool visitInProgress;
        bool buttonShown; // caption, normal and pressed picture
        bool disabledShown;
    } cases[] = {
        {0, 0, false, false, true, false},  {0, 7, true, false, true, false},
        {0, 7, true, true, false, false},   {0, 7, false, false, false, false},
        {1, 7, false, false, true, true},   {1, 0, false, false, false, true},
    };
    for (const auto &c : cases) {
        gReaderType = c.reader;
        gEnableLoadQuestions = c.loadQuestions;
        Member().SetCardId(c.cardId);
        auto &form = Make(false, c.visitInProgress);
        // The reader is an unsigned char and would print as a raw character, so it is converted to
        // int for the failure text.
        const auto where = ::testing::Message() << int(c.reader) << " card " << c.cardId << " questions "
                                                << c.loadQuestions << " visit " << c.visitInProgress;
        // The caption is not compared for reader 1 without a card, so that row's buttonShown value
        // is not used.
        if (c.reader == 0 || c.cardId != 0) {
            EXPECT_EQ(!form.ui->lblStartVisit->isHidden(), c.buttonShown) << where;
        }
        // The normal picture is compared only for reader 0; for reader 1 the disabled picture
        // below is what counts.
        if (c.reader == 0) {
            EXPECT_EQ(!form.ui->imgWriteToCardUp->isHidden(), c.buttonShown) << where;
        }
        EXPECT_EQ(!form.ui->imgWriteToCardDissabled->isHidden(), c.disabledShown) << where;
        EXPECT_FALSE(form.ui->imgWriteToCardUp->pixmap().isNull()) << where;
    }
}

TEST_F(HomeScreenTest, SmartCardButtonIsEnabledForACardLoginOrACardLeftInTheReader)
{
    kiosktest::FakeCardReaders readers;
    // Set before the first Make(), because the form asks the readers while it is being built.
    kiosk::CardReaders::Set(&readers);
    const struct
    {
        // Without a card login, states 0 and 17 enable the button while -1 and 1 do not. A card
        // login enables it even at -1.
        int readerState;
        bool byCard;
        bool enabled;
        bool readAgain;
    } cases[] = {
        {-1, true, true, false}, {-1, false, false, false}, {1, false, false, false},
        {0, false, true, true},  {17, false, true, true},   {17, true, true, false},
    };
    for (const auto &c : cases) {
        readers.state = c.readerState;
        // The fake records commands across passes, so the list is emptied before each form is
        // built.
        readers.commands.clear();
        auto &form = Make(c.byCard);
        EXPECT_EQ(FrontAt(form.ui->imgWriteToCardUp),
                  c.enabled ? form.ui->imgWriteToCardUp : form.ui->imgWriteToCardDissabled)
            << c.readerState << " " << c.byCard;
        // The card is read again only when it was left in the reader: state 17 with a card login
        // sends no command, the same state without one sends "read again".
        EXPECT_EQ(readers.commands, c.readAgain ? QStringList{QStringLiteral("read again")} : QStringList())
            << c.readerState << " " << c.byCard;
    }
    // The fake is a local object, so the global pointer must be taken back before it goes. The
    // loop uses EXPECT rather than ASSERT, which would return early and skip this line.
    kiosk::CardReaders::Set(nullptr);
}

TEST_F(HomeScreenTest, LogoutDropsTheMemberClosesAndDeletesTheScreens)
{
    GiveLastVisit();
    auto &form = Make();
    form.show();
    QTest::mouseClick(form.ui->imgClassesUp, Qt::LeftButton);
    // The three are the training and last workout screens, built with the form because of the last
    // visit, and the classes screen opened by the click.
    ASSERT_EQ(fakes.size(), 3u);
    // Attached before the logout, as the spy cannot report a destruction that has already
    // happened.
    QSignalSpy destroyed(Screens(Kind::Classes).front(), &QObject::destroyed);
    QTest::mouseClick(form.ui->imgLogoutUp, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_EQ(form.GetMember(), nullptr);
    // Once the logout's handler has returned: it may run under one of theirs.
    EXPECT_TRUE(fakes.front()->isHidden());
    // The screens are hidden at once but deleted later from the event loop, so the test has to
    // wait here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return destroyed.count() == 1; }, kiosktest::kEventTimeoutMs));
    // The entries turn null when their screens are destroyed, which shows that the other two went
    // as well.
    for (const auto &fake : fakes)
        EXPECT_TRUE(fake.isNull());
}

TEST_F(HomeScreenTest, AClosedScreenNeverLogsOutTheNextMember)
{
    auto &first = Make();
    first.show();
    // Close() only makes the form let go of its member; the login itself stays, unlike with the
    // logout button.
    first.Close(); // e.g. the card was pulled out: the member stays
    EXPECT_NE(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_EQ(first.GetMember(), nullptr);

    auto next = std::make_unique<webPerson>();
    webPerson &nextMember = LogIn(std::move(next));
    // Calls the handler directly, since the form is closed. Holding no member, it must leave the
    // new login alone.
    first.imgLogoutUpClick();
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), &nextMember);
}

// A screen still holding a member who was let go meanwhile: the next member
// may be built where that one was, and is not logged out by it.
TEST_F(HomeScreenTest, AnEarlierMembersScreenNeverLogsOutTheNextMemberBuiltInItsPlace)
{
    auto &earlier = Make();
    earlier.show();
    const webPerson *const shown = &Member();
    webPerson &nextMember = LogInWhereTheMemberWas();
    // This is a precondition of the test: with equal addresses, a form that only compared pointers
    // would take the new member for its own.
    ASSERT_EQ(shown, &nextMember) << "the same object, a new stay";
    EXPECT_EQ(earlier.GetMember(), nullptr) << "the screen's member has left";
    // The form was never closed here, so it is the ended stay, not Close(), that keeps this click
    // from logging anyone out.
    earlier.imgLogoutUpClick();
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), &nextMember);
}

TEST_F(HomeScreenTest, ServiceButtonStartsAVisit)
{
    auto &form = Make();
    form.Button1Click();
    // This path lacks the "v1" part, so visit history requests are not counted as a started visit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RequestsTo(QStringLiteral("mach-api/visits/")) == 1; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(server->requests().back().method, QStringLiteral("POST"));
}

}

namespace {

using FakeHelp = kiosktest::FakeHelpOverlay;

// Replaces the help overlay with a fake that writes its calls into a list, and starts with a shown
// form whose last workout and progress tabs are open to clicks. The maker is global and captures
// this fixture, so the destructor must reset it.
class HomeHelpTest : public hometest::HomeTest
{
protected:
    HomeHelpTest()
    {
        kiosk::MemberScreens::SetHelpMaker([this](QWidget *owner) {
            EXPECT_EQ(owner, home.get());
            auto overlay = std::make_unique<FakeHelp>(calls);
            // Ownership goes to the caller; the fixture keeps only a plain pointer, valid as long
            // as the overlay lives, to trigger its close callback.
            help = overlay.get();
            return overlay;
        });
        GiveLastVisit();
        gShowTrInfoWhenLogged = true;
        Make().show();
        // Answers the visit history request, without which the progress tab would stay disabled.
        hometest::Send(home.get(), WM_KIOSK_WEB_RESULT, 7);
    }
    ~HomeHelpTest() override { kiosk::MemberScreens::SetHelpMaker(nullptr); }

    // The topics page the help button opens now; -1 when it opens none.
    int PageShown()
    {
        // Drops earlier calls so that front() is the first one this click causes.
        calls.clear();
        QTest::mouseClick(home->ui->imgHelpUp, Qt::LeftButton);
        // The first call reads like "page 7"; mid(5) skips the five characters of "page " and
        // leaves 7. An empty list means no help was opened.
        const int page = calls.isEmpty() ? -1 : calls.front().mid(5).toInt();
        // Closes the help again, since its close picture lies over the help button and would take
        // the next click.
        if (page >= 0)
            QTest::mouseClick(home->ui->imgCloseHelpUp, Qt::LeftButton);
        return page;
    }

    QStringList calls;
    FakeHelp *help = nullptr;
};

TEST_F(HomeHelpTest, TheHelpPageFollowsWhatIsInFront)
{
    EXPECT_EQ(PageShown(), 0);
    QTest::mouseClick(home->ui->imgLastWorkUp, Qt::LeftButton);
    // The last workout page has two help topics: 2 normally, and 1 while its graph is shown.
    EXPECT_EQ(PageShown(), 2);
    Screens(Kind::LastWorkout).front()->graphShown = true;
    EXPECT_EQ(PageShown(), 1);
    QTest::mouseClick(home->ui->imgProgressUp, Qt::LeftButton);
    EXPECT_EQ(PageShown(), 7);
    QTest::mouseClick(home->ui->imgClassesUp, Qt::LeftButton);
    // The classes page has no help topic, so the click must not reach the overlay at all.
    EXPECT_EQ(PageShown(), -1);
    // The messages lie over whatever page is behind them.
    QTest::mouseClick(home->ui->imgContactUp, Qt::LeftButton);
    // The classes page is still behind the messages and would give -1, so 3 proves that the
    // messages are considered first.
    EXPECT_EQ(PageShown(), 3);
}

TEST_F(HomeHelpTest, ClosingTheHelpPutsTheHelpButtonBack)
{
    QTest::mouseClick(home->ui->imgHelpUp, Qt::LeftButton);
    // The page is chosen before the overlay is shown, so the member does not see another topic
    // first.
    EXPECT_EQ(calls, QStringList({QStringLiteral("page 0"), QStringLiteral("show")}));
    EXPECT_EQ(home->ui->lblHelp->text(), QStringLiteral("Close help"));
    EXPECT_EQ(FrontAt(home->ui->imgHelpUp), home->ui->imgCloseHelpUp);

    QTest::mouseClick(home->ui->imgCloseHelpUp, Qt::LeftButton);
    EXPECT_EQ(calls.back(), QStringLiteral("hide"));
    EXPECT_EQ(home->ui->lblHelp->text(), QStringLiteral("Help"));
    EXPECT_EQ(FrontAt(home->ui->imgHelpUp), home->ui->imgHelpUp);

    // The overlay's own close picture.
    QTest::mouseClick(home->ui->imgHelpUp, Qt::LeftButton);
    // The overlay can be closed from its own side as well; the form must then restore its caption
    // and button without a click on its close picture.
    help->onClose(1);
    EXPECT_EQ(home->ui->lblHelp->text(), QStringLiteral("Help"));
    EXPECT_EQ(FrontAt(home->ui->imgHelpUp), home->ui->imgHelpUp);
}

}

namespace {

// A hint shows in its own face on its own ground, without a border, also
// over a widget with a style sheet of its own; the application keeps its
// style sheet, so no other window's look changes.
TEST(MyHintWindow, HintsShowInTheirFaceWithoutABorderAndNothingElseChanges)
{
    const QString appSheet = qApp->styleSheet();
    TMyHintWindow::Install();
    // The second call checks that installing twice does no harm.
    TMyHintWindow::Install();
    EXPECT_EQ(qApp->styleSheet(), appSheet);
    // One pass uses a plain widget, the other a widget with its own style sheet, which tooltips
    // shown over it would normally inherit.
    for (const QString &sheet : {QString(), QStringLiteral("color: black;")}) {
        SCOPED_TRACE(sheet.toStdString());
        QWidget over;
        over.resize(400, 300);
        over.setStyleSheet(sheet);
        over.show();
        QToolTip::showText(over.mapToGlobal(QPoint(10, 10)), QStringLiteral("Leg press 80 kg"), &over);
        // Qt shows a tooltip in a QLabel of this name, which is found here among the children of
        // the widget it was shown for.
        auto *hint = over.findChild<QLabel *>(QStringLiteral("qtooltip_label"));
        ASSERT_NE(hint, nullptr);
        const QImage shown = hint->grab().toImage();
        const QString ground = hint->palette().color(QPalette::ToolTipBase).name();
        // Two opposite corners are enough to find a frame: its top and left edges meet in the
        // first, its bottom and right edges in the second.
        for (const QPoint corner : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1)})
            EXPECT_EQ(shown.pixelColor(corner).name(), ground) << corner.x() << "," << corner.y();
        std::vector<QString> faces;
        for (const formstest::PaintedStep &step : formstest::RecordPainting(*hint))
            if (step.kind == formstest::PaintedStep::Text)
                faces.push_back(formstest::DrawnFace(step));
        // Comparing the whole list also fixes the number of text steps: the hint must be drawn
        // once, in this one face.
        EXPECT_EQ(faces, std::vector<QString>{QStringLiteral("Liberation Sans 19 px")});
        // Hides the hint before its widget goes out of scope, so that the next pass starts with a
        // new one.
        QToolTip::hideText();
    }
}

}
