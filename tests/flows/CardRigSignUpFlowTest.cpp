#include "common/ui/HomeTestSupport.h"

#include "card/CardImages.h"
#include "common/CardRig.h"
#include "common/NoticeRecorder.h"
#include "common/Waits.h"

#include "card/CardImage.h"
#include "card/CardXmlParser.h"
#include "card/forms/KioskCardReaders.h"
#include "comm/CommunicationCtrl.h"
#include "platform/TextCtrl.h"
#include "screens/member/Tregister_Form.h"
#include "settings/Globals.h"
#include "shell/MemberScreens.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_Tregister_Form.h"

#include <QTest>
#include <stdexcept>

using kiosktest::CardRig;

namespace {

const QByteArray kCardSerial = QByteArray::fromHex("0B1C2D3E4F506172");

// A visitor signs up at a kiosk with a contact card reader: the kiosk's own
// readers behind pcscd and a blank emulated card, the fixture server taking
// the new member (77) and giving the program of template 1.
class CardRigSignUpFlow : public hometest::LoginFormTest
{
protected:
    CardRigSignUpFlow() : LoginFormTest("TrainingTemplatesID=1\n", kSmartCardReader)
    {
        CommunicationCtrl::GetInstance()->EndCurrentStay();
        kiosk::MemberScreens::SetSignUpMaker([](QWidget *owner) { return new Tregister_Form(owner); });
    }
    ~CardRigSignUpFlow() override
    {
        cardReaders.reset();
        kiosk::MemberScreens::SetSignUpMaker({});
        CommunicationCtrl::GetInstance()->EndCurrentStay();
    }

    void Start()
    {
        gReaderName = CardRig::readerName();
        rig = std::make_unique<CardRig>(CardRig::Options{kiosktest::Bytes(kiosktest::BlankCard()), kCardSerial,
                                                         /*inserted=*/false});
        ASSERT_TRUE(rig->started());
        cardReaders = std::make_unique<kiosk::KioskCardReaders>();
        form->showFullScreen();
        ASSERT_TRUE(hometest::RunUntil([this] { return cardReaders->SmartCardState() == 1; }, CardRig::kReaderTimeoutMs))
            << "the reader never watches";
    }

    // The visitor fills in the form and registers; the kiosk asks for the card.
    Tregister_Form &SignUpUntilCardWanted()
    {
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("lblJoin")), Qt::LeftButton);
        auto *screen = qobject_cast<Tregister_Form *>(form->registerForm.data());
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            throw std::runtime_error("no sign-up screen");
        Type(*screen, screen->ui->txtFirstName, QStringLiteral("Liisa"));
        Type(*screen, screen->ui->txtLastName, QStringLiteral("Uusi"));
        Type(*screen, screen->ui->txtAge, QStringLiteral("30"));
        Type(*screen, screen->ui->txtUserName, QStringLiteral("liisa.u"));
        Type(*screen, screen->ui->txtPassword, QStringLiteral("Abc123"));
        QTest::mouseClick(screen->ui->imgRegisterUp, Qt::LeftButton, {}, screen->ui->imgRegisterUp->rect().center());
        const QString cardWanted = TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("_MEMBER_ADDED"));
        EXPECT_TRUE(hometest::RunUntil([&] { return Shown(cardWanted); }, CardRig::kReaderTimeoutMs));
        return *screen;
    }

    static void Type(Tregister_Form &screen, QLineEdit *field, const QString &text)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        for (const QChar c : text)
            screen.OnKeyboardKey(QString(c));
    }

    // The card goes in, and its assignment to the new member reaches the server.
    bool InsertUntilTheAssignmentIsAsked()
    {
        rig->insert();
        return hometest::RunUntil([&] { return Requests("POST", "mach-api/cards/").size() == 1; }, CardRig::kReaderTimeoutMs);
    }

    bool WaitForCardState(int state) const
    {
        return hometest::RunUntil([&] { return cardReaders->SmartCardState() == state; }, CardRig::kReaderTimeoutMs);
    }

    bool WaitUntilClosed(const Tregister_Form &screen)
    {
        const bool closed = hometest::RunUntil([&] { return !screen.isVisible(); }, CardRig::kReaderTimeoutMs);
        EXPECT_TRUE(closed) << "the sign-up never ends: " << Requests("POST", "mach-api/cards/").size()
                            << " assignments, " << Requests("POST", "mach-api/visits/").size()
                            << " visits, card state " << cardReaders->SmartCardState()
                            << ", shown: " << ErrorFormShows().join(QLatin1Char('|')).toStdString();
        return closed;
    }

    // What reached the card is the program the server created, as the
    // parser laid it out.
    void ExpectTheProgramOnTheCard()
    {
        const kiosk::CardImage &parsed = kiosk::ParsedCardImage();
        ASSERT_EQ(parsed.ExerciseCount(), 2);
        const int used = parsed.UsedLength();
        EXPECT_EQ(rig->image().left(used), QByteArray(reinterpret_cast<const char *>(parsed.bytes.data()), used));
    }

    std::vector<kiosktest::LoggedRequest> Requests(const char *method, const char *path) const
    {
        std::vector<kiosktest::LoggedRequest> found;
        for (const auto &request : server->requests()) {
            if (request.method == QLatin1String(method) && request.path == QLatin1String(path))
                found.push_back(request);
        }
        return found;
    }

    bool Shown(const QString &text) const { return ErrorFormShows().contains(text) || ErrorFormText() == text; }

    // Declared in this order so that the readers' threads end before pcscd.
    std::unique_ptr<CardRig> rig;
    std::unique_ptr<kiosk::KioskCardReaders> cardReaders;
};

// The program the server makes of the template: two strength exercises.
const char kFirstProgram[] = R"([{"method": "POST", "path": "mach-api/trainings/", "status": 201,
    "body": {"id": 13, "name": "First program", "training_category": 1, "active": true, "current": true,
             "facility": 1, "fast_mode": 1, "activities": [
        {"active": true, "activity_name": "Chest press", "activity": 101, "instruction": null, "comments": "",
         "id": 1301, "settings": {"units": "kg", "prec": 1, "rest": 60,
                                  "sets": [{"load": 30000, "reps": 12, "HR": 0}, {"load": 35000, "reps": 10, "HR": 0}]}},
        {"active": true, "activity_name": "Leg press", "activity": 102, "instruction": null, "comments": "",
         "id": 1302, "settings": {"units": "kg", "prec": 1, "rest": 60,
                                  "sets": [{"load": 30000, "reps": 12, "HR": 0}]}}]}}])";

TEST_F(CardRigSignUpFlow, BlankCardIsAssignedToTheNewMemberAndGetsHerProgram)
{
    server->setControl(QByteArray(R"({"routes": )") + kFirstProgram + "}");
    ASSERT_NO_FATAL_FAILURE(Start());
    // A card read before there is a member to give it to changes nothing.
    rig->insert();
    ASSERT_TRUE(WaitForCardState(17));
    rig->remove();
    ASSERT_TRUE(WaitForCardState(1));
    Tregister_Form &screen = SignUpUntilCardWanted();
    EXPECT_TRUE(Requests("POST", "mach-api/cards/").empty());

    // The server's notices from here on: the written card's, and no failure.
    kiosktest::NoticeRecorder notice;
    rig->insert();
    ASSERT_TRUE(WaitUntilClosed(screen));

    const auto cards = Requests("POST", "mach-api/cards/");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].query.value(QStringLiteral("userid")), QStringLiteral("77"));
    EXPECT_EQ(cards[0].body, R"({"user":77,"rfid_number":")" + kCardSerial.toHex().toUpper() + R"(","card_type":2})");
    EXPECT_EQ(Requests("POST", "mach-api/visits/").size(), 1u);
    EXPECT_EQ(notice.shown, QStringList{TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_TR_WRITTEN_TO_CARD"))});
    EXPECT_TRUE(notice.modal.isEmpty()) << notice.modal.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    ExpectTheProgramOnTheCard();
}

// A card the server refuses is left as it was; taken out and inserted again
// once the server agrees, it is assigned and written.
TEST_F(CardRigSignUpFlow, RefusedCardStaysBlankAndIsTakenWhenInsertedAgain)
{
    server->setControl(kiosktest::FaultsControl({{.path = "mach-api/cards/", .status = 400}}, kFirstProgram));
    ASSERT_NO_FATAL_FAILURE(Start());
    Tregister_Form &screen = SignUpUntilCardWanted();
    ASSERT_TRUE(InsertUntilTheAssignmentIsAsked());
    MainWorkerRequests(); // the refusal has been handled
    EXPECT_EQ(cardReaders->SmartCardState(), 17);
    EXPECT_EQ(rig->image(), kiosktest::Bytes(kiosktest::BlankCard()));
    EXPECT_TRUE(screen.isVisible());

    server->setControl(QByteArray(R"({"routes": )") + kFirstProgram + "}");
    rig->remove();
    ASSERT_TRUE(WaitForCardState(1));
    rig->insert();
    ASSERT_TRUE(WaitUntilClosed(screen));
    EXPECT_EQ(Requests("POST", "mach-api/cards/").size(), 2u);
    ExpectTheProgramOnTheCard();
}

// A write the card refuses is told; the card taken out and put in again is
// assigned and written again.
TEST_F(CardRigSignUpFlow, FailedWriteIsToldAndTheCardWrittenWhenInsertedAgain)
{
    server->setControl(QByteArray(R"({"routes": )") + kFirstProgram + "}");
    ASSERT_NO_FATAL_FAILURE(Start());
    Tregister_Form &screen = SignUpUntilCardWanted();
    rig->fault({{QStringLiteral("sw"), QStringLiteral("6A82")}, {QStringLiteral("prefix"), QStringLiteral("80D2")}});
    const qsizetype shownBefore = ErrorFormShows().size();
    ASSERT_TRUE(InsertUntilTheAssignmentIsAsked());
    const QString failed = TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_FAILED_TO_WRITE"));
    ASSERT_TRUE(hometest::RunUntil([&] { return ErrorFormShows().mid(shownBefore).contains(failed); },
                                   CardRig::kReaderTimeoutMs))
        << "card state " << cardReaders->SmartCardState();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(Requests("POST", "mach-api/visits/").empty());

    rig->remove();
    ASSERT_TRUE(WaitForCardState(1));
    rig->insert();
    ASSERT_TRUE(WaitUntilClosed(screen));
    EXPECT_EQ(Requests("POST", "mach-api/cards/").size(), 2u);
    EXPECT_EQ(Requests("POST", "mach-api/visits/").size(), 1u);
    ExpectTheProgramOnTheCard();
}

// Card A is assigned; before the server answers, A is pulled out and card B
// put in. The server's yes for A writes nothing on B, B is never assigned,
// and A gets the program when it is put back.
TEST_F(CardRigSignUpFlow, CardSwappedBeforeTheServerAnswersIsLeftAsItWas)
{
    const QByteArray otherSerial = QByteArray::fromHex("0F0E0D0C0B0A0908");
    const QByteArray blank = kiosktest::Bytes(kiosktest::BlankCard());
    server->setControl(kiosktest::FaultsControl({{.path = "mach-api/cards/", .hold = true}}, kFirstProgram));
    ASSERT_NO_FATAL_FAILURE(Start());
    Tregister_Form &screen = SignUpUntilCardWanted();
    ASSERT_TRUE(InsertUntilTheAssignmentIsAsked());
    rig->remove();
    ASSERT_TRUE(WaitForCardState(1));
    rig->load(blank, otherSerial);
    rig->insert();
    ASSERT_TRUE(WaitForCardState(17));

    server->setControl(QByteArray(R"({"routes": )") + kFirstProgram + "}");
    MainWorkerRequests(); // the server's yes for A has been handled
    EXPECT_EQ(rig->image(), blank);
    EXPECT_EQ(Requests("POST", "mach-api/cards/").size(), 1u);
    EXPECT_TRUE(Requests("POST", "mach-api/visits/").empty());
    EXPECT_TRUE(screen.isVisible());

    rig->remove();
    ASSERT_TRUE(WaitForCardState(1));
    rig->load(blank, kCardSerial);
    rig->insert();
    ASSERT_TRUE(WaitUntilClosed(screen));
    EXPECT_EQ(Requests("POST", "mach-api/cards/").size(), 1u);
    EXPECT_EQ(Requests("POST", "mach-api/visits/").size(), 1u);
    ExpectTheProgramOnTheCard();
}

}
