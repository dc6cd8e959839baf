/*
 * Checks which request the e-mail button on the last workout's graph page sends, and that a failed
 * answer stays off the screen. The fixture's constructor writes the settings, builds the login
 * form and makes it the main form; a test then logs in through OpenLastWorkout() and presses the
 * button. One server serves the whole suite, so its log and its faults carry over until they are
 * cleared. Each test clears the log once the page is open and calls Settle() before it counts
 * requests.
 */
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "common/FakeCardReaders.h"
#include "common/FixtureServer.h"
#include "common/KioskFolders.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/KioskForm.h"
#include "screens/InstallScreens.h"
#include "screens/workout/TLastWorkOutForm.h"
#include "settings/Globals.h"
#include "shell/MemberScreens.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TKeybForm.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "ui_TLastWorkOutForm.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kEmailPath = QStringLiteral("mach-api/visit_comparison/email/");

// Help that does nothing, so the screens can run without real help pages. SetOnClose() reports
// success but drops the function, which is therefore never called.
class NoHelp : public kiosk::HelpOverlay
{
public:
    void ShowTopicsForPage(int) override {}
    bool SetOnClose(std::function<void(int)>) override { return true; }
    void TranslateTexts() override {}
    void Show() override {}
    void Hide() override {}
};

// A member logs in on the login screen against the fixture server, opens her
// last workout on its graph page and taps the e-mail button.
class VisitComparisonEmailTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { server = new kiosktest::FixtureServer; }
    static void TearDownTestSuite() { delete std::exchange(server, nullptr); }

    // The globals, the readers and the communication controller are set up before the login form
    // is built, and the form becomes the main form once it is complete.
    VisitComparisonEmailTest()
    {
        using namespace std::chrono_literals;
        kiosk::KioskForm::SetCountdownScale(0.001);
        CommunicationThread::SetTimeout(5s);
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + QStringLiteral("/Languages/English.xml"));
        // The same server address, login and button switches go into the ini file and into the
        // globals below, so the two agree whichever a screen reads.
        const QByteArray ini = "[Kiosk]\nAutoWrite=0\nFStart=0\nAddress=" + server->address().toUtf8()
            + "\nCAFile=" + kiosktest::FixtureServer::caFile().toUtf8()
            + "\n[Settings]\nLanguage=English.xml\nLastWorkBtn=1\nTrInfoBtn=1\nLoad=1\nEmail=1\nAuthUsername="
            + server->options().user.toUtf8() + "\nAuthPassword=" + server->options().password.toUtf8()
            + "\n[Reader_Settings]\nType=1\n[Flags]\nEngland=1\n";
        folders.writeFile(folders.settingsFolder() + QStringLiteral("/Kiosk.ini"), ini);
        gAddress = server->address();
        gAuthUsername = server->options().user;
        gAuthPassword = server->options().password;
        gCAFile = kiosktest::FixtureServer::caFile();
        gTrInfoBtn = gLastWorkBtn = gLoad = gEmail = true;
        gReaderType = 1;
        kiosk::CardReaders::Set(&readers);
        CommunicationCtrl::GetInstance();
        ShowMessageForm = new TShowMessageForm;
        ErrorFrm = new TErrorFrm;
        kiosk::InstallScreens();
        kiosk::MemberScreens::SetHelpMaker([](QWidget *) { return std::make_unique<NoHelp>(); });
        form = std::make_unique<TMainClientLoginForm>();
        kiosk::setMainForm(form.get());
        // The server outlives the test, so a fault set by the one before would still hold here
        // without this.
        server->setControl("{}");
        server->clearRequests();
    }
    // Takes down what the constructor put into globals. The main form pointer is cleared before
    // the form is deleted, so that it never points to a dead one, and the readers are let go
    // before the member that holds them is destroyed.
    ~VisitComparisonEmailTest() override
    {
        kiosk::setMainForm(nullptr);
        form.reset();
        kiosk::MemberScreens::SetHelpMaker({});
        kiosk::HostedScreens::SetMaker(kiosk::HostedScreenKind::LastWorkout, nullptr);
        delete std::exchange(ShowMessageForm, nullptr);
        delete std::exchange(ErrorFrm, nullptr);
        CommunicationCtrl::DestroyInstance();
        kiosk::CardReaders::Set(nullptr);
        ClearCatalogues();
        using namespace std::chrono_literals;
        CommunicationThread::SetTimeout(30s);
    }

    // Null until the login has made the home screen, and null too if homeScreen is of another
    // class, so callers test it first.
    TFormShow_Controller *Home() const { return qobject_cast<TFormShow_Controller *>(form->homeScreen.data()); }

    // Logs the member in with the password "<name>-pw" and opens the graph
    // page of her last workout.
    TLastWorkOutForm &OpenLastWorkout(const QString &name)
    {
        form->showFullScreen();
        QStringList keys;
        for (QChar c : name.toUpper())
            keys.append(c);
        keys << QStringLiteral("Tab") << keys << QStringLiteral("Line") << QStringLiteral("P") << QStringLiteral("W")
             << QStringLiteral("Enter");
        for (const QString &key : keys) {
            // Each key is a picture named after it, as in "imgAUp". Failures here throw, because
            // the ASSERT_ macros need a function that returns void; the throw still fails the
            // test.
            QLabel *picture = form->keybForm->findChild<QLabel *>(QStringLiteral("img%1Up").arg(key));
            if (picture == nullptr)
                throw std::runtime_error("no key " + key.toStdString());
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        }
        // The wait runs the event loop, which lets the server's answers reach the forms.
        if (!QTest::qWaitFor([this] { return Home() != nullptr && Home()->isVisible(); }, kiosktest::kEventTimeoutMs))
            throw std::runtime_error("no home screen for " + name.toStdString());
        // The Contact screen may be open after the login; it is closed before the last workout is
        // opened.
        if (kiosk::HostedScreen *messages = Home()->GetScreen(kiosk::HostedScreenKind::Contact);
            messages != nullptr && messages->isVisible())
            Home()->imgCloseContactClick();
        Home()->imgLastWorkUpClick();
        auto *screen = dynamic_cast<TLastWorkOutForm *>(Home()->GetScreen(kiosk::HostedScreenKind::LastWorkout));
        if (screen == nullptr)
            throw std::runtime_error("no last-workout screen");
        screen->imgPlusUpClick();
        return *screen;
    }
    static void Tap(QWidget &button) { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); }
    // Settle() puts marker requests of its own into the server's log, so they are left out before
    // the paths are compared.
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

    static inline kiosktest::FixtureServer *server = nullptr;
    kiosktest::KioskFolders folders;
    kiosktest::FakeCardReaders readers;
    std::unique_ptr<TMainClientLoginForm> form;
};

TEST_F(VisitComparisonEmailTest, OneRequestNamesTheFirstAndTheLastVisit)
{
    TLastWorkOutForm &screen = OpenLastWorkout(QStringLiteral("anna"));
    ASSERT_TRUE(screen.ui->imgSendEmail->isVisible());
    server->clearRequests();
    Tap(*screen.ui->imgSendEmail);
    // Checked before Settle(): the button goes with the tap and does not wait for the answer.
    EXPECT_FALSE(screen.ui->imgSendEmail->isVisible());
    Settle();
    const auto sent = EmailRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, QStringLiteral("GET"));
    EXPECT_EQ(sent[0].path, kEmailPath + QStringLiteral("400-500/"));
    EXPECT_TRUE(sent[0].body.isEmpty());
}

// The path carries the first and the last visit; here both are the same one, so its id stands
// twice, 600-600.
TEST_F(VisitComparisonEmailTest, AVisitOfNoProgramIsItsOwnFirstVisit)
{
    TLastWorkOutForm &screen = OpenLastWorkout(QStringLiteral("bert"));
    server->clearRequests();
    Tap(*screen.ui->imgSendEmail);
    Settle();
    const auto sent = EmailRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, kEmailPath + QStringLiteral("600-600/"));
}

TEST_F(VisitComparisonEmailTest, WithoutAFirstVisitNothingIsSent)
{
    TLastWorkOutForm &screen = OpenLastWorkout(QStringLiteral("cecilia"));
    server->clearRequests();
    // Calls the handler itself, so the check does not depend on the button being there to tap.
    screen.imgSendEmailClick();
    EXPECT_FALSE(screen.ui->imgSendEmail->isVisible());
    Settle();
    EXPECT_TRUE(EmailRequests().empty());
}

TEST_F(VisitComparisonEmailTest, AFailedAnswerShowsNothing)
{
    TLastWorkOutForm &screen = OpenLastWorkout(QStringLiteral("anna"));
    server->setControl(R"({"faults": [{"path": "mach-api/visit_comparison/email/*", "status": 500}]})");
    server->clearRequests();
    Tap(*screen.ui->imgSendEmail);
    Settle();
    EXPECT_EQ(EmailRequests().size(), 1u);
    EXPECT_FALSE(ErrorFrm->isVisible());
    EXPECT_FALSE(ShowMessageForm->isVisible());
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(screen.IsGraphPanelVisible());
    // Counts requests of any path: after the failed one there is neither a second try nor another
    // call.
    EXPECT_EQ(kiosktest::RequestsBesidesMarkers(*server).size(), 1u);
}

}
