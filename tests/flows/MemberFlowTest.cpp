/*
 * Runs a kiosk inside the test process against the suite's fixture server and drives it with mouse
 * clicks on the pictures of the login keys. StartServer has to run before the first test object is
 * built, because the constructor reads the server's address and account. The constructor also
 * fills process-wide state (settings, card readers, message forms, screen makers), and the
 * destructor takes down the parts that point into the test. LogIn comes before the other steps,
 * since they reach the home screen through the login form that holds it.
 */
#include "MemberFlowTest.h"

#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "common/Waits.h"
#include "common/ui/ChartSettle.h"
#include "model/webPerson.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/KioskForm.h"
#include "screens/InstallScreens.h"
#include "settings/Globals.h"
#include "shell/MemberScreens.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TKeybForm.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace flowtest {

namespace {

// Records which help page the home screen opens.
class HelpRecorder : public kiosk::HelpOverlay
{
public:
    // The reference is bound to the test's own helpPage, so a page opened on the home screen can
    // be compared right after the click. The test object has to outlive the recorder.
    explicit HelpRecorder(int &page) : page(page) {}
    void ShowTopicsForPage(int shown) override { page = shown; }
    bool SetOnClose(std::function<void(int)>) override { return true; }
    void TranslateTexts() override {}
    void Show() override {}
    void Hide() override {}

private:
    int &page;
};

}

void MemberFlowTest::StartServer(const QString &dataFolder)
{
    kiosktest::FixtureServer::Options options;
    options.dataFolder = dataFolder;
    server = new kiosktest::FixtureServer(options);
}

void MemberFlowTest::StopServer()
{
    // The pointer is null before the server is deleted, so a second call deletes null and does
    // nothing.
    delete std::exchange(server, nullptr);
}

MemberFlowTest::MemberFlowTest()
{
    kiosk::KioskForm::SetCountdownScale(0.001);
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  folders.programFolder() + QStringLiteral("/Languages/English.xml"));
    // The address, account and CA file go both into this file and into the globals below. Change
    // them together, or code reading one would see another setup than code reading the other.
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
    // The maker captures this test, which is why the destructor replaces it with an empty one.
    kiosk::MemberScreens::SetHelpMaker([this](QWidget *) { return std::make_unique<HelpRecorder>(helpPage); });
    form = std::make_unique<TMainClientLoginForm>();
    kiosk::setMainForm(form.get());
}

MemberFlowTest::~MemberFlowTest()
{
    // The global pointer is cleared before the form dies, so nothing can reach a deleted form
    // through it. The form then goes while the message forms, the communication controller and the
    // card readers still exist.
    kiosk::setMainForm(nullptr);
    form.reset();
    kiosk::MemberScreens::SetHelpMaker({});
    kiosk::HostedScreens::SetMaker(kiosk::HostedScreenKind::LastWorkout, nullptr);
    delete std::exchange(ShowMessageForm, nullptr);
    delete std::exchange(ErrorFrm, nullptr);
    CommunicationCtrl::DestroyInstance();
    kiosk::CardReaders::Set(nullptr);
    ClearCatalogues();
}

// A failed assertion leaves only this function. LogIn goes on regardless, waits out its time-out
// and returns false.
void MemberFlowTest::Type(const QString &keys)
{
    for (const QString &key : keys.split(QLatin1Char(' '))) {
        QLabel *picture = form->keybForm->findChild<QLabel *>(QStringLiteral("img%1Up").arg(key));
        ASSERT_NE(picture, nullptr) << key.toStdString();
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
    }
}

bool MemberFlowTest::LogIn(const QString &name, const QString &password)
{
    const auto keys = [](const QString &text) {
        QStringList letters;
        // Each character becomes one key name: "anna-pw" gives "A N N A Line P W". An empty name
        // or password would leave an empty key, looked up as "imgUp".
        for (QChar c : text.toUpper())
            letters.append(c == u'-' ? QStringLiteral("Line") : QString(c));
        return letters.join(QLatin1Char(' '));
    };
    form->showFullScreen();
    Type(keys(name) + QStringLiteral(" Tab ") + keys(password) + QStringLiteral(" Enter"));
    return QTest::qWaitFor([this] { return Home() != nullptr && Home()->isVisible(); }, kiosktest::kEventTimeoutMs);
}

bool MemberFlowTest::CloseHerUnreadMessages()
{
    // Without the message button or unread messages there is nothing to wait for, and waiting
    // would use up the whole time-out.
    if (!gMsgBtn || Home()->GetMember()->GetInboxUnreadCount() <= 0)
        return true;
    const auto messagesShown = [this] {
        const kiosk::HostedScreen *messages = Home()->GetScreen(kiosk::HostedScreenKind::Contact);
        return messages != nullptr && messages->isVisible();
    };
    if (!QTest::qWaitFor(messagesShown, kiosktest::kEventTimeoutMs))
        return false;
    Home()->imgCloseContactClick();
    return true;
}

TFormShow_Controller *MemberFlowTest::Home() const
{
    return qobject_cast<TFormShow_Controller *>(form->homeScreen.data());
}

void MemberFlowTest::Save(QWidget &screen, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/workout");
    // Saving a picture does not create missing folders.
    QDir().mkpath(folder);
    formstest::SettleCharts(screen);
    // Quality 89 is zlib's fastest compression: a tenth larger a picture,
    // where the default one took two thirds of a walk's time under the
    // sanitizers, which saves a picture of each kind of exercise.
    EXPECT_TRUE(screen.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG", 89));
}

}
