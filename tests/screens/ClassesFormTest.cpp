/*
 * Drives the classes screen as a member would, by taps on its grids and images, and checks what it
 * shows, what it sends to the server and how it takes the answers. The fixture pins the time zone
 * and the clock, logs Jane in and runs each test in the zones of the shared list. Tests of the
 * request path set the server's answers first, then load the screen and wait for the outcome text.
 * Tests of layout and painting open the screen alone and hand it a schedule built in memory.
 * Bookings live in the member's session and the layout choice is a global, so both are set before
 * the screen shows a schedule.
 */
#include "common/ui/HomeTestSupport.h"

#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/RequestKinds.h"
#include "comm/WebResultCodes.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "platform/Format.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"
#include "platform/WindowMessage.h"
#include "screens/member/TClassesForm.h"
#include "settings/Globals.h"
#include "settings/StartupSettings.h"
#include "shell/TErrorFrm.h"
#include "ui_TClassesForm.h"
#include "ui_TErrorFrm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTest>
#include <algorithm>

namespace {

using kiosk::DateTime;
using kiosktest::LocalAt;

// Expected texts come from the same catalogue section the screen uses, so the checks compare keys
// and hold no wording of their own.
QString T(const char *key)
{
    return TextCtrl::Text(QStringLiteral("ClassesForm"), QString::fromLatin1(key));
}

// One class; `day` as the server writes it ("2020-06-15").
struct ClassSpec
{
    // The defaults describe an open class with 12 of 20 places taken, on the day after the
    // fixture's fixed date. It therefore lands in column 1 of the week grid, and a test names only
    // the fields it cares about.
    int id = 31;
    const char *name = "Spinning";
    const char *day = "2020-06-15";
    const char *start = "18:00:00";
    const char *end = "19:00:00";
    int max = 20;
    int signedUp = 12;
    const char *colour = "#e8590c";
    // 1 is a class members see; the placement test uses 3 for one that is hidden from them.
    int visibility = 1;
    bool preventSignup = false;
};

// Location, instructor and description are the same for each class made here, so tests that tell
// classes apart use the id, the day or the name.
std::unique_ptr<WebScheduledActivity> MakeClass(const ClassSpec &spec)
{
    auto activity = std::make_unique<WebScheduledActivity>();
    activity->SetId(spec.id);
    activity->SetName(QString::fromLatin1(spec.name));
    // As the server writes a class day: midnight UTC, the evening before west of UTC.
    activity->SetStartDate(QString::fromLatin1(spec.day) + QStringLiteral("T00:00:00Z"));
    activity->SetStartTime(QString::fromLatin1(spec.start));
    activity->SetEndTime(QString::fromLatin1(spec.end));
    activity->SetMaxPersons(spec.max);
    activity->SetPersonsSigned(spec.signedUp);
    activity->SetEventColor(QString::fromLatin1(spec.colour));
    activity->SetVisability(spec.visibility);
    activity->SetPreventClientSignup(spec.preventSignup);
    activity->SetLocationName(QStringLiteral("Hall 2"));
    activity->SetSupervisorName(QStringLiteral("Aino"));
    activity->SetDescription(QStringLiteral("Intervals"));
    return activity;
}

// The order of the specs is the order of the schedule. ClassAt and ClassIndexAt count in it from
// 0, so the first spec is class 0 whatever its id.
std::vector<std::unique_ptr<WebScheduledActivity>> Schedule(std::initializer_list<ClassSpec> specs)
{
    std::vector<std::unique_ptr<WebScheduledActivity>> schedule;
    for (const ClassSpec &spec : specs)
        schedule.push_back(MakeClass(spec));
    return schedule;
}

// The classes screen of Jane (id 42) on Sunday 14 June 2020 at 10:00, the
// fixture server behind the controller, outcome messages shortened; east and
// west of UTC.
class ClassesFormTest : public hometest::HomeTest, public ::testing::WithParamInterface<const char *>
{
protected:
    ClassesFormTest()
    {
        // The picture worker takes its folder when the controller starts it,
        // so the controller starts again once the settings folder is known;
        // the start-up makes the picture folder the worker saves into.
        gSettingsFolder = folders.settingsFolder();
        kiosk::PrepareSettingsFolder();
        CommunicationCtrl::DestroyInstance();
        CommunicationCtrl::GetInstance();
        LogInJane();
    }
    ~ClassesFormTest() override
    {
        // The main form is unset before the form is destroyed, so no result message is sent to a
        // form that is gone. The rest puts back globals and server routes that would otherwise
        // carry over into the next test.
        kiosk::setMainForm(nullptr);
        form.reset();
        server->setControl("{}");
        gShowClassesWeek = true;
        gAvailableActivities.clear();
    }

    // The screen alone: nothing the server answers reaches it.
    TClassesForm &Open(bool week)
    {
        // The layout is a global set before the form is built: true for the week grid, false for
        // the list. The destructor sets it back to true.
        gShowClassesWeek = week;
        form = std::make_unique<TClassesForm>(nullptr, &Member());
        form->resize(1799, 914);
        form->show();
        return *form;
    }
    // The screen as the main form the controller reports to, loaded from the server.
    TClassesForm &Load(bool week)
    {
        // Waits until at least one class has arrived, so it suits only tests whose server answers
        // with a schedule that is not empty. A timeout is recorded as a failure but does not stop
        // the test, which then goes on with an empty screen.
        Open(week);
        kiosk::setMainForm(form.get());
        EXPECT_TRUE(hometest::RunUntil([this] { return form->ClassCount() > 0; }, kiosktest::kEventTimeoutMs));
        return *form;
    }
    // Puts a booking straight into Jane's session without a request. Tests call it before
    // ShowSchedule, so that the booking is there when the classes get their sign-up state. Passing
    // another user makes a booking that must not count as hers.
    void Book(int classId, int bookingId = 900, int user = 42)
    {
        auto booking = std::make_unique<WebScheduledActivity>();
        booking->SetId(bookingId);
        booking->SetUser(user);
        booking->SetAvailableActivity(classId);
        Member().GetScheduledActivities().push_back(std::move(booking));
    }
    Ui::ClassesForm &Ui() { return *form->ui; }
    kiosk::StringGrid &Week() { return *Ui().StringGrid1; }
    kiosk::StringGrid &List() { return *Ui().StringGridClasses; }
    // A real click at the centre of the cell, so the choice goes through the grid's own mouse
    // handling. Row 0 holds the headings; classes start at row 1.
    void Touch(kiosk::StringGrid &grid, int col, int row)
    {
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(col, row).center());
    }
    // The action image a tap at its place would hit.
    QWidget *FrontImage() { return form->childAt(Ui().imgSignUp->geometry().center()); }
    // Returns the place of the one legend box that shows, or 3 when none does. The order of the
    // array has to match the values of the Legend constants the result is compared with: with only
    // txtReserved showing the result is 2, which must equal LegendReserved. A second visible box
    // fails the check inside the loop.
    int VisibleLegend()
    {
        const QLabel *boxes[] = {Ui().txtFull, Ui().txtAvailable, Ui().txtReserved};
        int shown = 3;
        for (int i = 0; i < 3; ++i)
            if (!boxes[i]->isHidden()) {
                EXPECT_EQ(shown, 3) << "two legend boxes show";
                shown = i;
            }
        return shown;
    }
    // The requests of the class paths, "GET mach-api/...?query".
    std::vector<QString> ClassRequests()
    {
        // Settling first lets requests already handed to the worker reach the server before its
        // record is read; the marker requests this needs are filtered out below. The path test
        // also matches available_scheduled_activities, so bookings and schedule requests both
        // appear, in the order they were sent.
        kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
        std::vector<QString> sent;
        for (const auto &request : kiosktest::RequestsBesidesMarkers(*server))
            if (request.path.contains(QLatin1String("scheduled_activities")))
                sent.push_back(request.method + QLatin1Char(' ') + request.path
                               + (request.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + request.rawQuery));
        return sent;
    }
    // Looks at the method only, not the path. The result is empty both for a request without a
    // body and when no such request was sent, so a test expecting an empty body must prove
    // separately that the request went out.
    QByteArray LastBody(const QString &method)
    {
        QByteArray body;
        for (const auto &request : server->requests())
            if (request.method == method)
                body = request.body;
        return body;
    }
    // The label belongs to the shared error form and keeps its text until the next outcome, so a
    // test with several rounds clears it before each.
    QString Outcome() const { return ErrorFrm->ui->Label1->text(); }
    // Waits for the text and for the end of the pending request together. The text alone would not
    // do, as a tap made while a request is still pending sends nothing.
    bool OutcomeShown(const char *key)
    {
        return hometest::RunUntil([&] { return Outcome() == T(key) && !form->IsRequestPending(); },
                                  kiosktest::kEventTimeoutMs);
    }
    // Writes a picture for people to look at. No check depends on it, and a failed save goes
    // unnoticed.
    static void Save(QWidget &widget, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/member");
        QDir().mkpath(folder);
        widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // The order of these members matters: LocalAt works out 10:00 in the current zone, so the zone
    // has to be in force first. Both are set before the constructor's body runs, so the login
    // already happens at the fixed time. Destruction runs in reverse and drops the form while zone
    // and clock still hold.
    kiosktest::ScopedTimeZone zone{GetParam()};
    kiosktest::ScopedFixedNow now{LocalAt(2020, 6, 14, 10, 0)};
    std::unique_ptr<TClassesForm> form;
};

// Class days arrive as midnight UTC, which falls on the evening before in a zone west of UTC.
// Running each test in the listed zones catches a class that slips into the neighbouring column.
INSTANTIATE_TEST_SUITE_P(Zones, ClassesFormTest, ::testing::ValuesIn(kiosktest::DateTestZones));

// ---------------------------------------------------------------- request path

TEST_P(ClassesFormTest, BookingsComeFirstThenTheScheduleFillsTheWeek)
{
    Load(true);
    // The comparison is exact, so an extra request, or the schedule asked for before the bookings,
    // fails it.
    EXPECT_EQ(ClassRequests(), (std::vector<QString>{
                                   QStringLiteral("GET mach-api/scheduled_activities/?userid=42&nextthirtydays"),
                                   QStringLiteral("GET mach-api/available_scheduled_activities/?nextthirtydays"),
                               }));
    // The column is the number of days from today, and today is Sunday the 14th: Monday's class is
    // in column 1, Tuesday's in column 2. The result is the place in the schedule, or -1 for a
    // cell without a class.
    EXPECT_EQ(form->ClassIndexAt(Week(), 1, 1), 0);
    EXPECT_EQ(form->ClassIndexAt(Week(), 2, 1), 1);
    EXPECT_EQ(form->ClassIndexAt(Week(), 3, 1), -1) << "the staff class is hidden from members";
    EXPECT_EQ(Week().Cells(1, 1), QStringLiteral(" 18:00 - 19:00\n Spinning"));
    // The sign-up states are 1 for booked by the member, 2 for full, 3 for open and 0 for none of
    // these.
    EXPECT_EQ(form->ClassAt(0).GetSignUpState(), 1) << "booking 900 holds class 31";
    Save(*form, QStringLiteral("classes_week"));
}

TEST_P(ClassesFormTest, StaffSeeTheStaffClass)
{
    // Set before loading, because the schedule is placed when it arrives and the hidden classes
    // are left out then.
    Member().SetStaff(true);
    Load(true);
    EXPECT_EQ(form->ClassIndexAt(Week(), 3, 1), 2);
}

TEST_P(ClassesFormTest, AFailedBookingsRequestAsksForNoSchedule)
{
    server->setFaults({{.path = "mach-api/scheduled_activities/", .status = 500}});
    // Load cannot be used here: it waits for a class, and none comes after this failure. The two
    // steps that follow its wait-free part are done by hand instead.
    Open(true);
    kiosk::setMainForm(form.get());
    // The second settling also covers a schedule request the failure might have queued.
    ClassRequests();
    EXPECT_EQ(ClassRequests(),
              std::vector<QString>{QStringLiteral("GET mach-api/scheduled_activities/?userid=42&nextthirtydays")});
    EXPECT_EQ(form->ClassCount(), 0);
}

TEST_P(ClassesFormTest, ListLayoutFromTheServerWithPictures)
{
    Load(false);
    EXPECT_EQ(List().Cells(0, 1), QStringLiteral("Spinning"));
    // Column 2 of the list holds the status; column 0 holds the name and column 1 the time.
    EXPECT_EQ(List().Cells(2, 1), T("_ASSIGNED"));
    // Class 31's picture is not here yet: the picture worker fetches it.
    EXPECT_TRUE(Ui().imgClassPic->pixmap().isNull());
    const QString picture = folders.settingsFolder() + QStringLiteral("/activity_images/spin.png");
    // Stops the test on a timeout, since the picture checks below need the file on disk.
    ASSERT_TRUE(hometest::RunUntil([&] { return QFile::exists(picture); }, kiosktest::kEventTimeoutMs));
    Save(*form, QStringLiteral("classes_list"));

    Touch(List(), 0, 1);
    EXPECT_FALSE(Ui().imgClassPic->pixmap().isNull()) << "the next choice loads the fetched picture";
    // Class 32 has no picture, nor has its activity: its own details show, and
    // no picture of the class before.
    Touch(List(), 0, 2);
    EXPECT_EQ(form->GetSelectedClass()->GetId(), 32);
    EXPECT_EQ(Ui().lblWhere->text(), QStringLiteral("Studio"));
    EXPECT_EQ(Ui().lblInstructor->text(), QStringLiteral("Eero"));
    EXPECT_EQ(Ui().lblDescription->text(), QStringLiteral("Morning yoga"));
    // The pixmap was set by the choice of class 31, so it has to be cleared actively when a class
    // without a picture is chosen.
    EXPECT_TRUE(Ui().imgClassPic->pixmap().isNull());
    int fetches = 0;
    for (const auto &request : server->requests())
        fetches += request.path == QLatin1String("media/classes/spin.png") ? 1 : 0;
    // Class 31's details were shown twice, once after loading and once after the tap. One fetch
    // means the second showing used the saved file.
    EXPECT_EQ(fetches, 1);
}

// ---------------------------------------------------------------- booking and cancelling

TEST_P(ClassesFormTest, SignUpPostsTheBookingAndUpdatesTheClassTakenAtThePress)
{
    // The empty bookings answer lets Jane start without a booking, so class 31 offers sign-up. The
    // schedule has no route here and comes from the server's own fixture.
    server->setControl(R"({"routes": [
        {"method": "GET", "path": "mach-api/scheduled_activities/", "body": []},
        {"method": "POST", "path": "mach-api/scheduled_activities/", "status": 201,
         "body": {"id": 901, "user": 42, "event_color": "#ff8800", "available_scheduled_activity": 31}}]})");
    Load(true);
    Touch(Week(), 1, 1);
    ASSERT_FALSE(Ui().imgSignUp->isHidden());
    ASSERT_EQ(FrontImage(), Ui().imgSignUp);
    // Two taps in a row without waiting between them: the first one starts the request and the
    // second falls while it is pending.
    QTest::mouseClick(Ui().imgSignUp, Qt::LeftButton);
    QTest::mouseClick(Ui().imgSignUp, Qt::LeftButton);
    Touch(Week(), 2, 1); // another class, chosen before the answer
    ASSERT_TRUE(OutcomeShown("_ASSIGNTOCLASSOK"));

    // Compared byte for byte, so the order of the keys counts as well. The class is the one chosen
    // at the tap, 31, although another was chosen before the answer came.
    EXPECT_EQ(LastBody(QStringLiteral("POST")), R"({"active":true,"user":42,"available_scheduled_activity":31})");
    const auto requests = ClassRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), QStringLiteral("POST mach-api/scheduled_activities/")), 1)
        << "a second tap while the booking is under way sends nothing";
    const WebScheduledActivity &spinning = form->ClassAt(0);
    // The screen counts the member in by itself, 12 to 13, without asking for the schedule again:
    // the request list above shows a single POST and the stored class is changed in place.
    EXPECT_EQ(spinning.GetPersonsSigned(), 13);
    EXPECT_EQ(spinning.GetSignUpState(), 1);
    // After an outcome the cell is rewritten in the short form, start time and name on one line,
    // while the untouched class keeps the two-line form. The difference shows which cell was
    // updated.
    EXPECT_EQ(Week().Cells(1, 1), QStringLiteral("18:00 Spinning"));
    EXPECT_EQ(Week().Cells(2, 1), QStringLiteral(" 07:30 - 08:30\n Yoga"));
    EXPECT_EQ(form->ClassAt(1).GetPersonsSigned(), 4);
    EXPECT_EQ(Ui().lblSignUp->text(), T("_CANCELSIGNUP"));
    // The id comes from the server's answer; a later cancellation needs it, as the class id alone
    // does not name a booking.
    EXPECT_EQ(form->FindBookingId(31), 901);
}

// The image under the label must do what the label says: a tap on a sign-up
// image left under "cancel" would book the class a second time.
TEST_P(ClassesFormTest, AfterAnOutcomeTheImagesFollowTheChosenClass)
{
    server->setControl(R"({"routes": [
        {"method": "GET", "path": "mach-api/scheduled_activities/", "body": []},
        {"method": "POST", "path": "mach-api/scheduled_activities/", "status": 201,
         "body": {"id": 901, "user": 42, "available_scheduled_activity": 31}}]})");
    Load(true);
    // Going through the closed class first hides both images, so the next choice has to bring the
    // right one back and the outcome then has to swap them.
    Touch(Week(), 2, 1); // a class closed for sign-up hides both images
    Touch(Week(), 1, 1);
    ASSERT_TRUE(Ui().imgCancel->isHidden());
    QTest::mouseClick(Ui().imgSignUp, Qt::LeftButton);
    ASSERT_TRUE(OutcomeShown("_ASSIGNTOCLASSOK"));
    // FrontImage finds the topmost visible widget at that place. A wrong image left on top would
    // fail here even if the label were right.
    EXPECT_EQ(FrontImage(), Ui().imgCancel);
    EXPECT_EQ(Ui().lblSignUp->text(), T("_CANCELSIGNUP"));
    EXPECT_EQ(VisibleLegend(), TClassesForm::LegendReserved);

    QTest::mouseClick(Ui().imgCancel, Qt::LeftButton);
    ASSERT_TRUE(OutcomeShown("_UNASSIGNCLASSOK"));
    EXPECT_EQ(FrontImage(), Ui().imgSignUp);
    EXPECT_EQ(Ui().lblSignUp->text(), T("_SIGNUP"));
    EXPECT_EQ(VisibleLegend(), TClassesForm::LegendAvailable);
}

TEST_P(ClassesFormTest, ARefusedBookingChangesNothing)
{
    // Combines a fault for the POST with an ordinary route for the bookings, so loading succeeds
    // and only the booking is refused.
    server->setControl(
        kiosktest::FaultsControl({{.method = "POST", .path = "mach-api/scheduled_activities/", .status = 400}},
                                 R"([{"method": "GET", "path": "mach-api/scheduled_activities/", "body": []}])"));
    Load(true);
    Touch(Week(), 1, 1);
    QTest::mouseClick(Ui().imgSignUp, Qt::LeftButton);
    ASSERT_TRUE(OutcomeShown("_ASSIGNTOCLASSFAILED"));
    EXPECT_EQ(form->ClassAt(0).GetPersonsSigned(), 12);
    EXPECT_EQ(form->ClassAt(0).GetSignUpState(), 3);
    // Still the two-line form: a refusal must not even rewrite the cell.
    EXPECT_EQ(Week().Cells(1, 1), QStringLiteral(" 18:00 - 19:00\n Spinning"));
    EXPECT_EQ(Ui().lblSignUp->text(), T("_SIGNUP"));
}

TEST_P(ClassesFormTest, CancelDeletesTheMembersBooking)
{
    Load(true);
    Touch(Week(), 1, 1);
    ASSERT_EQ(Ui().lblSignUp->text(), T("_CANCELSIGNUP"));
    ASSERT_EQ(FrontImage(), Ui().imgCancel);
    QTest::mouseClick(Ui().imgCancel, Qt::LeftButton);
    ASSERT_TRUE(OutcomeShown("_UNASSIGNCLASSOK"));

    const auto requests = ClassRequests();
    // The path carries the booking id, 900, not the class id, 31. Taking the last request also
    // proves that nothing was sent after the deletion.
    EXPECT_EQ(requests.back(), QStringLiteral("DELETE mach-api/scheduled_activities/delete/900/"));
    EXPECT_TRUE(LastBody(QStringLiteral("DELETE")).isEmpty());
    EXPECT_EQ(form->FindBookingId(31), 0);
    // One place is given back, 12 to 11, and the class is open again with state 3.
    EXPECT_EQ(form->ClassAt(0).GetPersonsSigned(), 11);
    EXPECT_EQ(form->ClassAt(0).GetSignUpState(), 3);
    EXPECT_EQ(Week().Cells(1, 1), QStringLiteral("18:00 Spinning"));
    EXPECT_EQ(Ui().lblSignUp->text(), T("_SIGNUP"));

    // Nothing booked, nothing to cancel.
    server->clearRequests();
    // Called directly because the cancel image is no longer in front, so a tap could not reach it.
    // The handler itself has to notice that there is no booking.
    form->imgCancelClick();
    EXPECT_TRUE(ClassRequests().empty());
}

TEST_P(ClassesFormTest, AFailedCancellationKeepsTheBooking)
{
    // The path ends in the booking id, hence the wildcard.
    server->setFaults({{.method = "DELETE", .path = "mach-api/scheduled_activities/delete/*", .status = 500}});
    Load(true);
    Touch(Week(), 1, 1);
    QTest::mouseClick(Ui().imgCancel, Qt::LeftButton);
    ASSERT_TRUE(OutcomeShown("_UNASSIGNCLASSFAILED"));
    EXPECT_EQ(form->FindBookingId(31), 900);
    EXPECT_EQ(form->ClassAt(0).GetPersonsSigned(), 12);
}

// A booking or cancellation that gets no answer is told like a refused one,
// and the images take taps again: the next tap asks the server again. An
// outcome of another number is not the request's.
TEST_P(ClassesFormTest, ARequestWithoutAnAnswerIsToldAndTheNextTapAsksAgain)
{
    // Both kinds of request go through the same steps: a dropped connection first, then a normal
    // answer to a second tap. The bookings column decides which image is in front at the start.
    const struct
    {
        const char *name;
        const char *method;
        const char *path;
        const char *bookings;
        // A pointer to member, because the form and its widgets are built anew in each round.
        // Before the double colon only namespaces and types are looked up, so the fixture's own Ui
        // method does not get in the way of the namespace.
        kiosk::ClickableLabel *Ui::ClassesForm::*image;
        const char *failed;
        const char *done;
    } cases[] = {
        {"booking", "POST", "mach-api/scheduled_activities/", "[]", &Ui::ClassesForm::imgSignUp,
         "_ASSIGNTOCLASSFAILED", "_ASSIGNTOCLASSOK"},
        {"cancellation", "DELETE", "mach-api/scheduled_activities/delete/*",
         R"([{"id": 900, "user": 42, "available_scheduled_activity": 31}])", &Ui::ClassesForm::imgCancel,
         "_UNASSIGNCLASSFAILED", "_UNASSIGNCLASSOK"},
    };
    constexpr long kAnotherRequest = 1 << 30; // a number no request of this test gets
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The session outlives the form, and the first round ends with a successful booking that
        // must not leak into the second.
        Member().GetScheduledActivities().clear();
        const QString bookings =
            QStringLiteral(R"({"method": "GET", "path": "mach-api/scheduled_activities/", "body": %1})")
                .arg(QLatin1String(c.bookings));
        server->setControl(kiosktest::FaultsControl({{.method = c.method, .path = c.path, .drop = true}},
                                                    "[" + bookings.toUtf8() + "]"));
        Load(true);
        Touch(Week(), 1, 1);
        QWidget *image = Ui().*c.image;
        ASSERT_EQ(FrontImage(), image);
        ErrorFrm->ui->Label1->clear();
        QTest::mouseClick(image, Qt::LeftButton);
        // Holds right after the tap, before any answer can be handled, so the two messages below
        // are sure to meet a pending request.
        ASSERT_TRUE(form->IsRequestPending());
        // The sign of the kind tells success from failure, a negative one being a failure, and the
        // last value is the number of the request it answers.
        kiosk::sendMessage(form.get(), WM_KIOSK_WEB_RESULT, -REQ_BOOK_CLASS, kAnotherRequest);
        // Between them the two messages give each round one of its own kind with a foreign number:
        // the booking round gets it from the line before, the cancellation round from this one.
        // Matching on the kind alone would end the request too early.
        kiosk::sendMessage(form.get(), WM_KIOSK_WEB_RESULT, -REQ_CANCEL_BOOKING, 0);
        EXPECT_TRUE(form->IsRequestPending()) << "another request's failure is not this one's";
        ASSERT_TRUE(OutcomeShown(c.failed));

        // Replaces the whole control, which also removes the fault, so the same tap now gets an
        // answer.
        server->setControl(QStringLiteral(R"({"routes": [%1]})").arg(bookings).toUtf8());
        server->clearRequests();
        QTest::mouseClick(image, Qt::LeftButton);
        ASSERT_TRUE(OutcomeShown(c.done));
        const auto requests = ClassRequests();
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [&](const QString &r) { return r.startsWith(QLatin1String(c.method)); }),
                  1);
    }
}

// The request goes with the kiosk's credentials, so the answer may hold other
// users' bookings: none of them is the member's.
TEST_P(ClassesFormTest, AnotherUsersBookingIsNeitherShownNorCancellable)
{
    // Booking 905 for class 31 belongs to user 7 and booking 906 for class 32 to Jane. Only the
    // user field tells them apart, so only class 32 may show as assigned.
    server->setControl(R"({"routes": [{"method": "GET", "path": "mach-api/scheduled_activities/",
        "body": [{"id": 905, "user": 7, "available_scheduled_activity": 31},
                 {"id": 906, "user": 42, "available_scheduled_activity": 32}]}]})");
    Load(false);
    EXPECT_EQ(List().Cells(2, 1), T("_AVAILABLE"));
    EXPECT_EQ(List().Cells(2, 2), T("_ASSIGNED"));
    EXPECT_EQ(form->ClassAt(0).GetSignUpState(), 3);
    EXPECT_EQ(form->FindBookingId(31), 0);
    EXPECT_EQ(form->FindBookingId(32), 906);
    Touch(List(), 0, 1);
    EXPECT_EQ(Ui().lblSignUp->text(), T("_SIGNUP"));
    server->clearRequests();
    form->imgCancelClick();
    EXPECT_TRUE(ClassRequests().empty());

    // Nor does the member's cancellation take another user's booking of the class with it.
    Book(31, 907, 42);
    // Now class 31 has two bookings in the session, 905 of user 7 and 907 of Jane. Showing the
    // schedule again makes her booking count.
    form->ShowSchedule(Schedule({{.id = 31}}));
    form->imgCancelClick();
    // The success is sent by hand with the pending number and handled within the call, so the
    // checks can follow at once without waiting for the server. Removing bookings by class alone
    // would take 905 away too.
    kiosk::sendMessage(form.get(), WM_KIOSK_WEB_RESULT, REQ_CANCEL_BOOKING, form->PendingRequestNumber());
    const auto &bookings = Member().GetScheduledActivities();
    EXPECT_EQ(std::count_if(bookings.begin(), bookings.end(), [](const auto &b) { return b->GetId() == 905; }), 1);
    EXPECT_EQ(form->FindBookingId(31), 0);
}

// A booking answered with a 2xx that is no JSON tells nothing: the outcome
// waits for the bookings read again, and their failure, answered or not, is
// the booking's.
TEST_P(ClassesFormTest, ABookingAnswerThatIsNoJsonWaitsForTheBookings)
{
    struct Case
    {
        const char *bookingsAfter;
        const char *outcome;
        const char *bookingsFault = ""; // how the bookings are not read; empty: they are
        // This is the fault the server is really given; bookingsFault above only names it in the
        // trace of a failing round.
        kiosktest::Fault bookingsAnswer = {};
    } const cases[] = {
        {R"([{"id": 901, "user": 42, "available_scheduled_activity": 31}])", "_ASSIGNTOCLASSOK"},
        {R"([{"id": 901, "user": 7, "available_scheduled_activity": 31}])", "_ASSIGNTOCLASSFAILED"},
        {"[]", "_ASSIGNTOCLASSFAILED"},
        {"[]", "_ASSIGNTOCLASSFAILED", "refused", {.status = 500}},
        {"[]", "_ASSIGNTOCLASSFAILED", "no answer", {.drop = true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.bookingsAfter) + c.bookingsFault);
        // Each round starts from a load without bookings, so that the sign-up image is in front.
        // The routes that matter are set only afterwards, or the first load would already use them
        // up for its own bookings.
        server->setControl(R"({"routes": [{"method": "GET", "path": "mach-api/scheduled_activities/", "body": []}]})");
        Load(true);
        const QByteArray routes = QStringLiteral(R"([
            {"method": "GET", "path": "mach-api/scheduled_activities/", "body": %1},
            {"method": "POST", "path": "mach-api/scheduled_activities/", "status": 201, "body": "Created"}])")
                                      .arg(QString::fromLatin1(c.bookingsAfter))
                                      .toUtf8();
        const kiosktest::Fault bookingsRead{.method = "GET", .path = "mach-api/scheduled_activities/"};
        // The fault names the bookings request and takes its effect from the case. In the first
        // three cases the effect is empty and the route answers with the case's bookings.
        server->setControl(kiosktest::FaultsControl({bookingsRead.With(c.bookingsAnswer)}, routes));
        server->clearRequests();
        ErrorFrm->ui->Label1->clear();
        Touch(Week(), 1, 1);
        QTest::mouseClick(Ui().imgSignUp, Qt::LeftButton);
        // Waits for any text rather than the expected one, so a hasty outcome shown before the
        // bookings are read again is caught instead of being waited past.
        ASSERT_TRUE(hometest::RunUntil([this] { return !Outcome().isEmpty(); }, kiosktest::kEventTimeoutMs));
        EXPECT_EQ(Outcome(), T(c.outcome));
        const auto requests = ClassRequests();
        // The POST comes first and the second reading of the bookings next; the size is asserted
        // because the next line would otherwise read past the end.
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests[1], QStringLiteral("GET mach-api/scheduled_activities/?userid=42&nextthirtydays"))
            << "the outcome came after the bookings were read again";
        // Waits for the request to end as well, so the next round does not start while this one is
        // pending.
        ASSERT_TRUE(OutcomeShown(c.outcome));
    }
}

// A class over its maximum stays full after the member's booking goes.
TEST_P(ClassesFormTest, ACancelledOverbookedClassListsAsFull)
{
    Book(31);
    // With 21 of 20 taken, the cancellation leaves 20 of 20. That is still no free place, so the
    // state must go from booked to full and not to open.
    Open(false).ShowSchedule(Schedule({{.max = 20, .signedUp = 21}}));
    // No row is tapped before: the test relies on the first class being the target once the
    // schedule is shown.
    form->imgCancelClick();
    kiosk::sendMessage(form.get(), WM_KIOSK_WEB_RESULT, REQ_CANCEL_BOOKING, form->PendingRequestNumber());
    EXPECT_EQ(form->ClassAt(0).GetSignUpState(), 2);
    EXPECT_EQ(List().Cells(2, 1), T("_FULL"));
}

// ---------------------------------------------------------------- class list

TEST_P(ClassesFormTest, EmptyListKeepsElevenRowsAndTheBareHeading)
{
    Open(false).ShowSchedule({});
    // The heading and ten empty rows. A list with classes is sized by its content instead, six
    // rows for the five classes of the next test.
    EXPECT_EQ(List().RowCount(), 11);
    EXPECT_EQ(Ui().lblClassesToday->text(), T("_CLASSESTODAY"));
    EXPECT_EQ(form->GetScroller(), nullptr);
    Touch(List(), 0, 1);
    // An empty row gives no class, and as none was chosen before, there is nothing to fall back
    // on.
    EXPECT_EQ(form->GetSelectedClass(), nullptr);
    EXPECT_EQ(List().Cells(0, 0), T("_NAME"));
    EXPECT_EQ(List().Cells(1, 0), T("_TIME"));
    EXPECT_EQ(List().Cells(2, 0), T("_RESERVED"));
    EXPECT_EQ(List().RowHeights(0), 45);
    EXPECT_EQ(std::vector<int>({List().ColWidths(0), List().ColWidths(1), List().ColWidths(2)}),
              std::vector<int>({400, 340, 260}));
}

TEST_P(ClassesFormTest, ListRowsShowTimeAndStatus)
{
    Book(41);
    // One class for each case of the status column. The maximum decides three of them: 20 of 20 is
    // full, -1 gives no state at all, and 0 sets no limit, so four people in it still leave it
    // open. The class of 2016 shows that the list, unlike the week grid, keeps past days.
    Open(false).ShowSchedule(Schedule({
        {.id = 40, .day = "2016-01-19", .start = "10:30:00", .end = "11:15:00"},
        {.id = 41},
        {.id = 42, .max = 20, .signedUp = 20},
        {.id = 43, .max = -1, .signedUp = 0},
        {.id = 44, .day = "2020-06-16", .max = 0, .signedUp = 4},
    }));
    EXPECT_EQ(List().RowCount(), 6);
    EXPECT_EQ(List().Cells(1, 1), QStringLiteral("19.1.2016 10:30-11:15"));
    const std::vector<std::pair<QString, int>> statuses = {
        {T("_AVAILABLE"), 3}, {T("_ASSIGNED"), 1}, {T("_FULL"), 2}, {QString(), 0}, {T("_AVAILABLE"), 3}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(List().Cells(2, i + 1), statuses[std::size_t(i)].first) << "row " << i + 1;
        EXPECT_EQ(form->ClassAt(i).GetSignUpState(), statuses[std::size_t(i)].second) << "row " << i + 1;
    }
    // The range runs from today to the latest class day.
    EXPECT_EQ(Ui().lblClassesToday->text(), T("_CLASSESTODAY") + QStringLiteral("(")
                                                + kiosk::FormatDateTime(u"ddddd", DateTime::Today()) + QStringLiteral(" - ")
                                                + kiosk::FormatDateTime(u"ddddd", LocalAt(2020, 6, 16))
                                                + QStringLiteral(")"));
    ASSERT_NE(form->GetScroller(), nullptr);

    // A class without a state moves nothing on the action panel.
    Touch(List(), 0, 2);
    // The booked class in row 2 puts the panel in a known condition. Choosing the class without a
    // state in row 4 then has to leave the label and the image as they were.
    const QString label = Ui().lblSignUp->text();
    const bool cancelShown = !Ui().imgCancel->isHidden();
    Touch(List(), 0, 4);
    EXPECT_EQ(Ui().lblSignUp->text(), label);
    EXPECT_EQ(!Ui().imgCancel->isHidden(), cancelShown);
}

// A schedule need not come in day order: the heading's range still ends at its latest day.
TEST_P(ClassesFormTest, TheHeadingRunsToTheLatestClassDayInBothLayouts)
{
    // The later day comes first in the schedule, so taking the last entry's day would end the
    // range on the 15th instead of the 17th.
    for (const bool week : {true, false}) {
        Open(week).ShowSchedule(Schedule({{.id = 1, .day = "2020-06-17"}, {.id = 2, .day = "2020-06-15"}}));
        EXPECT_TRUE(Ui().lblClassesToday->text().endsWith(
            QStringLiteral(" - ") + kiosk::FormatDateTime(u"ddddd", LocalAt(2020, 6, 17)) + QStringLiteral(")")))
            << Ui().lblClassesToday->text().toStdString();
    }
}

TEST_P(ClassesFormTest, ALaterScheduleReplacesTheRowsOfTheFirst)
{
    // The first schedule fills two rows in column 1 and one in column 2; the second has a single
    // class on the 16th. Cells that are not filled again must lose both their text and their
    // class, and column 2 must point to index 0 instead of the old 2.
    Open(true).ShowSchedule(Schedule({{.id = 1}, {.id = 2}, {.id = 3, .day = "2020-06-16"}}));
    form->ShowSchedule(Schedule({{.id = 4, .day = "2020-06-16"}}));
    EXPECT_EQ(form->ClassIndexAt(Week(), 1, 1), -1);
    EXPECT_TRUE(Week().Cells(1, 2).isEmpty());
    EXPECT_EQ(form->ClassIndexAt(Week(), 2, 1), 0);
}

// ---------------------------------------------------------------- week grid

TEST_P(ClassesFormTest, WeekHeaderHasThirtyDays)
{
    Open(true);
    // Today and the 29 days after it. The last column is 14 June plus 29 days, Monday 13 July.
    ASSERT_EQ(Week().ColCount(), 30);
    EXPECT_EQ(Week().Cells(0, 0), QLatin1Char(' ') + T("_SUNDAY") + QStringLiteral("\n ")
                                      + kiosk::FormatDateTime(u"ddddd", LocalAt(2020, 6, 14)));
    EXPECT_EQ(Week().Cells(29, 0), QLatin1Char(' ') + T("_MONDAY") + QStringLiteral("\n ")
                                       + kiosk::FormatDateTime(u"ddddd", LocalAt(2020, 7, 13)));
    // The weekday and the date, and a class's time and two lines of its name.
    EXPECT_GE(Week().RowHeights(0), 2 * QFontMetrics(Week().font()).lineSpacing());
    // The row has to fit three lines at 20 pixels too, the size taken for a selected cell, or its
    // text would be cut off when chosen.
    QFont selected = Week().font();
    selected.setPixelSize(20);
    EXPECT_GE(Week().RowHeights(1), 3 * QFontMetrics(selected).lineSpacing());
    EXPECT_EQ(Week().ColWidths(17), 230);
    EXPECT_TRUE(TClassesForm::GetWeekdayName(8).isEmpty());
}

TEST_P(ClassesFormTest, WeekPlacementByDayDistance)
{
    // Without this the class with visibility 3 could take a row, and the rows expected below would
    // shift.
    Member().SetStaff(false);
    Open(true).ShowSchedule(Schedule({
        {.id = 1, .day = "2020-06-14"},
        {.id = 2, .day = "2020-06-14", .start = "19:00:00"},
        {.id = 3, .day = "2020-06-13"},               // yesterday
        {.id = 4, .day = "2020-07-14"},               // 30 days ahead
        {.id = 5, .day = "2020-06-14", .visibility = 3},
        {.id = 6, .day = "2020-06-14", .start = "20:00:00"},
        {.id = 7, .day = "2020-07-13"},
    }));
    // The expected values are places in the schedule, not ids: class id 6 is index 5. The two
    // classes before it on that day are in rows 1 and 2, so it takes row 3.
    EXPECT_EQ(form->ClassIndexAt(Week(), 0, 1), 0);
    EXPECT_EQ(form->ClassIndexAt(Week(), 0, 2), 1);
    EXPECT_EQ(form->ClassIndexAt(Week(), 0, 3), 5) << "skipped classes take no row";
    EXPECT_EQ(form->ClassIndexAt(Week(), 1, 1), -1) << "a past class is not mirrored forward";
    // 13 July is 29 days ahead and fills the last column; the 14th, one day further, has no
    // column.
    EXPECT_EQ(form->ClassIndexAt(Week(), 29, 1), 6);
    // Searches the whole grid below the heading, so a skipped class is found wherever it might
    // have been put.
    for (int col = 0; col < Week().ColCount(); ++col)
        for (int row = 1; row < Week().RowCount(); ++row) {
            const int index = form->ClassIndexAt(Week(), col, row);
            EXPECT_TRUE(index != 2 && index != 3 && index != 4) << col << "," << row;
        }
}

// A schedule need not be sorted by day: a day that comes back takes its next
// free row, and the member's booked class stays where it is.
TEST_P(ClassesFormTest, AnUnsortedScheduleKeepsEveryClassOfADay)
{
    Book(1);
    Open(true).ShowSchedule(Schedule({
        {.id = 1, .day = "2020-06-15"},
        {.id = 2, .day = "2020-06-16"},
        {.id = 3, .day = "2020-06-15", .start = "19:00:00"},
    }));
    // The 15th gets row 1, the 16th starts its own row 1, and when the 15th comes back its class
    // goes to row 2. Starting again at row 1 would overwrite the booked class.
    EXPECT_EQ(form->ClassIndexAt(Week(), 1, 1), 0);
    EXPECT_EQ(form->ClassIndexAt(Week(), 2, 1), 1);
    EXPECT_EQ(form->ClassIndexAt(Week(), 1, 2), 2);
    Touch(Week(), 1, 1);
    EXPECT_EQ(Ui().lblSignUp->text(), T("_CANCELSIGNUP"));
    EXPECT_EQ(FrontImage(), Ui().imgCancel);
    EXPECT_EQ(form->FindBookingId(1), 900);
}

TEST_P(ClassesFormTest, OnlyBookedKeepsTheRowsOfTheFullView)
{
    Book(2);
    Open(true).ShowSchedule(Schedule({{.id = 1}, {.id = 2}}));
    // Switches the grid to the booked classes only. The class in row 1 disappears but its row
    // stays empty, so the booked one does not move up from row 2.
    form->Button1Click();
    EXPECT_EQ(form->ClassIndexAt(Week(), 1, 1), -1);
    EXPECT_EQ(form->ClassIndexAt(Week(), 1, 2), 1);
}

TEST_P(ClassesFormTest, StatusIconsAndLegendFollowTheState)
{
    Book(2);
    Open(true).ShowSchedule(Schedule({
        {.id = 1},                          // open
        {.id = 2},                          // booked
        {.id = 3, .max = 5, .signedUp = 5}, // full
        {.id = 4, .preventSignup = true},   // closed
    }));
    struct Case
    {
        int row;
        int icon;
        int legend;
        QLabel *front;
    };
    // The classes share one day, so row 1 holds class 0 and so on, which is why the loop below
    // uses row minus one. Full and closed classes both put the disabled image in front, but only
    // the full one has a legend box.
    const Case cases[] = {
        {1, 1, TClassesForm::LegendAvailable, Ui().imgSignUp},
        {2, 2, TClassesForm::LegendReserved, Ui().imgCancel},
        {3, 0, TClassesForm::LegendFull, Ui().imgClassDissabled},
        {4, 3, TClassesForm::LegendNone, Ui().imgClassDissabled},
    };
    Week().SetCol(1);
    for (const Case &c : cases) {
        Week().SetRow(c.row);
        EXPECT_EQ(TClassesForm::StatusIcon(form->ClassAt(c.row - 1)), c.icon) << "row " << c.row;
        EXPECT_EQ(VisibleLegend(), c.legend) << "row " << c.row;
        EXPECT_EQ(FrontImage(), c.front) << "row " << c.row;
    }
}

TEST_P(ClassesFormTest, AClosedClassHidesBothImagesEvenWhenBooked)
{
    Book(1);
    Open(true).ShowSchedule(Schedule({{.id = 1, .preventSignup = true}}));
    // Being closed outranks being booked: the class has a booking, yet neither cancelling nor
    // signing up is offered.
    Week().SetCol(1);
    EXPECT_TRUE(Ui().imgSignUp->isHidden());
    EXPECT_TRUE(Ui().imgCancel->isHidden());
    EXPECT_EQ(Ui().lblSignUp->text(), T("_SIGNUP"));
}

TEST_P(ClassesFormTest, AnEmptyCellKeepsTheChosenClassAsTheTarget)
{
    Open(true).ShowSchedule(Schedule({{.id = 1, .day = "2020-06-14"}}));
    Touch(Week(), 0, 1);
    // An empty cell clears the details and the legend but leaves the chosen class in place, so the
    // two are checked separately.
    Touch(Week(), 1, 3);
    ASSERT_NE(form->GetSelectedClass(), nullptr);
    EXPECT_EQ(form->GetSelectedClass()->GetId(), 1);
    EXPECT_TRUE(Ui().lblWhere->text().isEmpty());
    EXPECT_EQ(VisibleLegend(), TClassesForm::LegendNone);
}

TEST_P(ClassesFormTest, WeekArrowsMoveFiveDaysAndStopAtTheEnds)
{
    Open(true).ShowSchedule(Schedule({{.id = 1, .day = "2020-06-14"}}));
    struct Case
    {
        int from;
        bool next;
        int to;
    };
    // A step is five columns, held within 0 and 29: 27 plus 5 would be 32 and stops at 29, 3 minus
    // 5 would be -2 and stops at 0. The other two cases move the full distance.
    for (const Case &c : {Case{0, true, 5}, Case{27, true, 29}, Case{3, false, 0}, Case{12, false, 7}}) {
        Week().SetCol(c.from);
        c.next ? form->imgNextWeekClick() : form->imgPreviousWeekClick();
        EXPECT_EQ(Week().Col(), c.to) << c.from;
        EXPECT_EQ(Week().Row(), 1);
        // Five columns count as visible, from LeftCol to LeftCol plus 4, and the target has to be
        // one of them.
        EXPECT_LE(Week().LeftCol(), c.to);
        EXPECT_GE(Week().LeftCol() + 4, c.to) << "the current day is on screen";
    }
}

TEST_P(ClassesFormTest, EventColourPaintsTheCell)
{
    Open(true).ShowSchedule(Schedule({
        {.id = 1, .colour = "#e8590c"},
        {.id = 2, .colour = "e8590c"},
        {.id = 3, .colour = "zz"},
    }));
    Week().SetCol(4); // no class cell selected
    const QImage shot = Week().grab().toImage();
    const QColor grid = kiosk::ToQColor(Week().Color());
    // The colour counts with or without the hash sign: e8, 59 and 0c are 232, 89 and 12. A text
    // that is no colour leaves the grid's own background.
    const QColor expected[] = {QColor(232, 89, 12), QColor(232, 89, 12), grid};
    for (int row = 1; row <= 3; ++row) {
        const QRect cell = Week().CellRect(1, row);
        // Sampled three pixels inside the lower left corner, to miss the cell's border.
        EXPECT_EQ(shot.pixelColor(cell.left() + 3, cell.bottom() - 3), expected[row - 1]) << "row " << row;
    }
}

// The text of a class cell shows on the cell's colour: white on an event
// colour, dark on the grid's own white, chosen or not.
TEST_P(ClassesFormTest, EveryClassCellShowsItsText)
{
    Open(true).ShowSchedule(Schedule({
        {.id = 1, .colour = "#e8590c"},
        {.id = 2, .colour = ""},
        {.id = 3, .colour = "zz"},
    }));
    const QColor grid = kiosk::ToQColor(Week().Color());
    const struct
    {
        int row;
        bool chosen;
        QColor fill;
    } cases[] = {{1, false, QColor(232, 89, 12)}, {2, false, grid}, {3, false, grid}, {1, true, QColor(232, 89, 12)},
                 {2, true, grid}};
    for (const auto &c : cases) {
        // Column 4 has no classes, so with the selection there the cell in column 1 is painted as
        // not chosen.
        Week().SetCol(c.chosen ? 1 : 4);
        Week().SetRow(c.row);
        const QImage shot = Week().grab().toImage();
        // The cell's text, left of its status icon.
        const QRect cell = Week().CellRect(1, c.row);
        // The 24 pixels at the right are cut off, or the status icon would count as text and hide
        // a cell whose text is missing.
        const QRect text = cell.adjusted(0, 0, -24, 0);
        int ink = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                // Counts a pixel as text when one of its colour channels differs from the fill by
                // at least 96. White on (232, 89, 12) differs by 23, 166 and 243, so it counts,
                // while the faint edges of smoothed letters do not.
                ink += std::max({std::abs(pixel.red() - c.fill.red()), std::abs(pixel.green() - c.fill.green()),
                                 std::abs(pixel.blue() - c.fill.blue())})
                       >= 96;
            }
        // Checks the fill itself as well. If the cell had another background, each of its pixels
        // could differ from the expected fill and pass for text.
        EXPECT_EQ(shot.pixelColor(cell.left() + 1, cell.bottom() - 1), c.fill) << "row " << c.row;
        EXPECT_GT(ink, 100) << "row " << c.row << (c.chosen ? ", chosen" : "");
    }
}

}
