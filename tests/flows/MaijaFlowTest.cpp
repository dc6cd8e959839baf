#include "comm/CommunicationCtrl.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationThread.h"
#include "common/FakeCardReaders.h"
#include "common/FixtureServer.h"
#include "common/KioskFolders.h"
#include "model/webPerson.h"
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

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records which help page the home screen opens.
class HelpRecorder : public kiosk::HelpOverlay
{
public:
    explicit HelpRecorder(int &page) : page(page) {}
    void ShowTopicsForPage(int shown) override { page = shown; }
    bool SetOnClose(std::function<void(int)>) override { return true; }
    void TranslateTexts() override {}
    void Show() override {}
    void Hide() override {}

private:
    int &page;
};

// Maija logs in on the login screen against the demo gym and looks at her last
// workout: the body-region page first, then every exercise of the visit.
class MaijaFlowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        kiosktest::FixtureServer::Options options;
        options.dataFolder = QStringLiteral(KIOSK_TEST_FIXTURES "/demo");
        server = new kiosktest::FixtureServer(options);
    }
    static void TearDownTestSuite() { delete std::exchange(server, nullptr); }

    MaijaFlowTest()
    {
        using namespace std::chrono_literals;
        kiosk::KioskForm::SetCountdownScale(0.001);
        CommunicationThread::SetTimeout(5s);
        TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                      folders.programFolder() + QStringLiteral("/Languages/English.xml"));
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
        kiosk::MemberScreens::SetHelpMaker([this](QWidget *) { return std::make_unique<HelpRecorder>(helpPage); });
        form = std::make_unique<TMainClientLoginForm>();
        kiosk::setMainForm(form.get());
    }
    ~MaijaFlowTest() override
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

    void Type(const QString &keys)
    {
        for (const QString &key : keys.split(QLatin1Char(' '))) {
            QLabel *picture = form->keybForm->findChild<QLabel *>(QStringLiteral("img%1Up").arg(key));
            ASSERT_NE(picture, nullptr) << key.toStdString();
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        }
    }
    TFormShow_Controller *Home() const { return qobject_cast<TFormShow_Controller *>(form->homeScreen.data()); }
    static void Save(QWidget &screen, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/workout");
        QDir().mkpath(folder);
        EXPECT_TRUE(screen.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    static inline kiosktest::FixtureServer *server = nullptr;
    kiosktest::KioskFolders folders;
    kiosktest::FakeCardReaders readers;
    std::unique_ptr<TMainClientLoginForm> form;
    int helpPage = -1;
};

TEST_F(MaijaFlowTest, LastWorkoutShowsTheBodyRegionsThenEveryExercise)
{
    form->showFullScreen();
    Type(QStringLiteral("M A I J A Tab D E M O Enter"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Home() != nullptr && Home()->isVisible(); }, 20000));
    // Her unread message may have opened the messages page first.
    if (kiosk::HostedScreen *messages = Home()->GetScreen(kiosk::HostedScreenKind::Contact);
        messages != nullptr && messages->isVisible())
        Home()->imgCloseContactClick();
    Home()->imgLastWorkUpClick();
    auto *screen = dynamic_cast<TLastWorkOutForm *>(Home()->GetScreen(kiosk::HostedScreenKind::LastWorkout));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsGraphPanelVisible());
    Home()->imgHelpUpClick();
    EXPECT_EQ(helpPage, 1);
    Save(*Home(), QStringLiteral("maija_body_regions"));

    QTest::mouseClick(screen->ui->imgListUp, Qt::LeftButton, {}, screen->ui->imgListUp->rect().center());
    EXPECT_FALSE(screen->IsGraphPanelVisible());
    EXPECT_TRUE(screen->ui->StringGrid1->Cells(0, 0).endsWith(QStringLiteral("(30)")));
    EXPECT_EQ(screen->ui->lblTrProgType->text(), QStringLiteral("Full body"));
    EXPECT_EQ(screen->ui->lblDurationValue->text(), QStringLiteral("01:20"));

    const kiosk::ActivityList &exercises = Home()->GetMember()->GetLastVisit()->GetActivities();
    ASSERT_EQ(exercises.size(), 30u);
    QSet<int> kindsSaved;
    for (int row = 1; row <= 30; ++row) {
        const webTrProgActivity &exercise = *exercises[std::size_t(row - 1)];
        screen->ScrollExerciseList(row);
        ASSERT_EQ(screen->ui->StringGrid1->Row(), row);
        const int kind = exercise.GetExerciseType();
        if (kind == 20 && exercise.GetSettings() == nullptr)
            EXPECT_EQ(screen->ui->StringGridSets->Cells(0, 1), QStringLiteral("--"));
        if (!kindsSaved.contains(kind)) {
            kindsSaved.insert(kind);
            Save(*Home(), QStringLiteral("maija_kind_%1").arg(kind));
        }
    }
}

}
