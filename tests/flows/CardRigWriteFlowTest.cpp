#include "common/ui/HomeTestSupport.h"

#include "card/CardImages.h"

#include "card/CardControl.h"
#include "card/CardImage.h"
#include "card/CardOperationObserver.h"
#include "card/CardXmlParser.h"
#include "card/forms/CardAnimation.h"
#include "card/forms/TSCAnimationForm.h"
#include "card/publicCardOperations.h"
#include "card/CardStatus.h"
#include "card/forms/KioskCardReaders.h"
#include "comm/CommunicationCtrl.h"
#include "common/CardRig.h"
#include "common/TestPaths.h"
#include "common/Waits.h"
#include "model/webPerson.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TFormShow_Controller.h"

#include <QFile>
#include <QTest>
#include <QTimer>

using namespace kiosk;

namespace {

struct Report
{
    int state;
    int subState;
    bool progressShown; // the progress form, once the other observers had their turn

    bool operator==(const Report &) const = default;
};

// Records each state the controller reports, as the main form would get it.
class ReportRecorder : public CardOperationObserver
{
public:
    ReportRecorder(CardControl &subject, const TSCAnimationForm &progress, QList<Report> &reports)
        : m_subject(subject), m_progress(progress), m_reports(reports)
    {
        subject.Attach(this);
    }
    void Update(CardOperationControl &) override
    {
        m_reports.append({m_subject.GetState(), m_subject.GetSubState(), m_progress.isVisible()});
    }

private:
    CardControl &m_subject;
    const TSCAnimationForm &m_progress;
    QList<Report> &m_reports;
};

// Anna logs in by name at a kiosk with a contact card reader, her empty card
// in it, and has her current program written to the card through pcscd and
// the emulated card.
class CardRigWriteFlow : public hometest::LoginFormTest
{
protected:
    CardRigWriteFlow() : LoginFormTest({}, 1) { CommunicationCtrl::GetInstance()->EndCurrentStay(); }
    ~CardRigWriteFlow() override { CardControl::DestroyInstance(); }

    std::string Pairs() const
    {
        std::string text;
        for (const Report &report : reports)
            text.append("(")
                .append(std::to_string(report.state))
                .append(", ")
                .append(std::to_string(report.subState))
                .append(") ");
        return text;
    }
    bool WaitFor(const std::function<bool()> &done) { return hometest::RunUntil(done, kiosktest::kEventTimeoutMs); }

    // The controller goes in the destructor's body, before pcscd.
    kiosktest::CardRig rig{kiosktest::CardRig::Options{kiosktest::Bytes(kiosktest::BlankCard())}};
    QList<Report> reports;
};

}

TEST_F(CardRigWriteFlow, AnnasCurrentProgramReachesTheCard)
{
    ASSERT_TRUE(rig.started());
    CardControl::Configure(CardControl::Setup{kiosktest::CardRig::readerName()});
    CardControl &control = CardControl::GetInstance();
    auto *progress = new CardAnimation(control);
    new ReportRecorder(control, progress->form(), reports);
    // The controller reads the card it finds; the write waits until that read is over.
    ASSERT_TRUE(WaitFor([&] { return control.GetState() == 17 || control.GetState() == 10; }))
        << "the card in the reader is never read: " << Pairs();

    ASSERT_NO_FATAL_FAILURE(LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    webPerson *anna = CommunicationCtrl::GetInstance()->GetPerson();
    ASSERT_NE(anna, nullptr);
    const auto &programs = anna->GetTrainingPrograms();
    const auto current = std::find_if(programs.begin(), programs.end(), [](const auto &p) { return p->IsCurrent(); });
    ASSERT_NE(current, programs.end());
    reports.clear();

    publicCardOperations::GetInstance().WriteProgramToCard(*anna, **current, 2);

    ASSERT_TRUE(WaitFor([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports.mid(0, 2), (QList<Report>{{4, 0, true}, {7, 0, false}})) << Pairs();
    const CardImage &parsed = ParsedCardImage();
    ASSERT_GT(parsed.ExerciseCount(), 0);
    const int used = parsed.UsedLength();
    EXPECT_EQ(rig.image().left(used), QByteArray(reinterpret_cast<const char *>(parsed.bytes.data()), used));
}

namespace {

// Taps the write button of the home screen once, right when the reader
// thread begins a read with it open.
class TapWhenReading : public CardOperationObserver
{
public:
    TapWhenReading(CardControl &subject, const std::function<TFormShow_Controller *()> &home)
        : m_subject(subject), m_home(home)
    {
        subject.Attach(this);
    }
    void Update(CardOperationControl &) override
    {
        TFormShow_Controller *home = m_home();
        if (tapped || home == nullptr || m_subject.GetState() != CardState::kReadingHeader)
            return;
        tapped = true;
        // Posted: the tap arrives while the thread reads, as a member's would.
        QTimer::singleShot(0, home, [home] {
            QTest::mouseClick(home->ui->imgWriteToCardUp, Qt::LeftButton, {},
                              home->ui->imgWriteToCardUp->rect().center());
        });
    }
    bool tapped = false;

private:
    CardControl &m_subject;
    std::function<TFormShow_Controller *()> m_home;
};

// Anna logs in by name with her card in the reader of a kiosk running its
// own readers: the home screen reads the card again for her and offers the
// write at once, so her tap may come while that read runs.
class CardRigHomeWriteFlow : public hometest::LoginFormTest
{
protected:
    CardRigHomeWriteFlow() : LoginFormTest({}, kSmartCardReader) { CommunicationCtrl::GetInstance()->EndCurrentStay(); }
    ~CardRigHomeWriteFlow() override { cardReaders.reset(); }

    int Requests(const char *method, const char *path) const
    {
        const auto all = server->requests();
        return int(std::count_if(all.begin(), all.end(), [&](const kiosktest::LoggedRequest &r) {
            return r.method == QLatin1String(method) && r.path == QLatin1String(path);
        }));
    }

    // Declared in this order so that the readers' threads end before pcscd.
    std::unique_ptr<kiosktest::CardRig> rig;
    std::unique_ptr<KioskCardReaders> cardReaders;
};

}

TEST_F(CardRigHomeWriteFlow, WriteTappedWhileTheCardIsReadFollowsTheRead)
{
    const QByteArray serial = QByteArray::fromHex("1122334455667788");
    QFile annaFile(kiosktest::fixturePath("server/login/anna.json"));
    ASSERT_TRUE(annaFile.open(QIODevice::ReadOnly));
    const QByteArray anna = annaFile.readAll().replace("04A1B2C3", serial.toHex().toUpper());
    server->setControl(QByteArray(R"({"routes": [{"method": "GET", "path": "mach-api/users/",
        "query": {"username": "anna", "password": "anna-pw"}, "body": )") + anna + "}]}");
    gReaderName = kiosktest::CardRig::readerName();
    rig = std::make_unique<kiosktest::CardRig>(
        kiosktest::CardRig::Options{kiosktest::Bytes(kiosktest::BlankCard()), serial, /*inserted=*/false});
    ASSERT_TRUE(rig->started());
    cardReaders = std::make_unique<KioskCardReaders>();
    form->showFullScreen();
    const auto waitFor = [](const std::function<bool()> &done) { return hometest::RunUntil(done, kiosktest::kEventTimeoutMs); };
    ASSERT_TRUE(waitFor([&] { return cardReaders->SmartCardState() == CardState::kNoCard; }));
    // At the login screen the card is read and its login refused: the server
    // knows no member by this card number.
    rig->insert();
    const QString refused = TextCtrl::Text(QStringLiteral("CommunicationCtrl"), QStringLiteral("_ERROR_GETTING_PERSON"));
    ASSERT_TRUE(waitFor([&] { return ErrorFormShows().contains(refused); }));

    auto *tap = new TapWhenReading(CardControl::GetInstance(), [this] { return Home(); });
    rig->fault({{QStringLiteral("delay"), 0.3}, {QStringLiteral("prefix"), QStringLiteral("80B2")}});
    ASSERT_NO_FATAL_FAILURE(LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    ASSERT_TRUE(waitFor([&] { return Requests("POST", "mach-api/visits/") == 1; }))
        << "tapped: " << tap->tapped << ", card state " << cardReaders->SmartCardState();
    EXPECT_TRUE(tap->tapped);
    const CardImage &parsed = ParsedCardImage();
    ASSERT_GT(parsed.ExerciseCount(), 0);
    const int used = parsed.UsedLength();
    EXPECT_EQ(rig->image().left(used), QByteArray(reinterpret_cast<const char *>(parsed.bytes.data()), used));
}
