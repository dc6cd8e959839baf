#include "HomeTestSupport.h"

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

using kiosktest::CardRig;

namespace {

constexpr int kReaderTimeoutMs = 30000;
const QByteArray kCardSerial = QByteArray::fromHex("0B1C2D3E4F506172");

// A visitor signs up at a kiosk with a contact card reader: the kiosk's own
// readers behind pcscd and a blank emulated card, the fixture server taking
// the new member (77) and giving the program of template 1.
class CardRigSignUpFlow : public hometest::LoginFormTest
{
protected:
    CardRigSignUpFlow() : LoginFormTest("TrainingTemplatesID=1\n", kSmartCardReader)
    {
        CommunicationCtrl::GetInstance()->ClearUser();
        kiosk::MemberScreens::SetSignUpMaker([](QWidget *owner) { return new Tregister_Form(owner); });
    }
    ~CardRigSignUpFlow() override
    {
        cardReaders.reset();
        kiosk::MemberScreens::SetSignUpMaker({});
        CommunicationCtrl::GetInstance()->ClearUser();
    }

    void Start()
    {
        gReaderName = CardRig::readerName();
        rig = std::make_unique<CardRig>(CardRig::Options{kiosktest::Bytes(kiosktest::BlankCard()), kCardSerial,
                                                         /*inserted=*/false});
        ASSERT_TRUE(rig->started());
        cardReaders = std::make_unique<kiosk::KioskCardReaders>();
        form->showFullScreen();
        ASSERT_TRUE(hometest::RunUntil([this] { return cardReaders->SmartCardState() == 1; }, kReaderTimeoutMs))
            << "the reader never watches";
    }

    Tregister_Form &Join()
    {
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("lblJoin")), Qt::LeftButton);
        auto *screen = qobject_cast<Tregister_Form *>(form->registerForm.data());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    static void Type(Tregister_Form &screen, QLineEdit *field, const QString &text)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        for (const QChar c : text)
            screen.OnKeyboardKey(QString(c));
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
const char kFirstProgram[] = R"({"routes": [{"method": "POST", "path": "mach-api/trainings/", "status": 201,
    "body": {"id": 13, "name": "First program", "training_category": 1, "active": true, "current": true,
             "facility": 1, "fast_mode": 1, "activities": [
        {"active": true, "activity_name": "Chest press", "activity": 101, "instruction": null, "comments": "",
         "id": 1301, "settings": {"units": "kg", "prec": 1, "rest": 60,
                                  "sets": [{"load": 30000, "reps": 12, "HR": 0}, {"load": 35000, "reps": 10, "HR": 0}]}},
        {"active": true, "activity_name": "Leg press", "activity": 102, "instruction": null, "comments": "",
         "id": 1302, "settings": {"units": "kg", "prec": 1, "rest": 60,
                                  "sets": [{"load": 30000, "reps": 12, "HR": 0}]}}]}}]})";

TEST_F(CardRigSignUpFlow, BlankCardIsAssignedToTheNewMemberAndGetsHerProgram)
{
    server->setControl(kFirstProgram);
    ASSERT_NO_FATAL_FAILURE(Start());
    Tregister_Form &screen = Join();
    // A card read before there is a member to give it to changes nothing.
    rig->insert();
    ASSERT_TRUE(hometest::RunUntil([this] { return cardReaders->SmartCardState() == 17; }, kReaderTimeoutMs));
    rig->remove();
    ASSERT_TRUE(hometest::RunUntil([this] { return cardReaders->SmartCardState() == 1; }, kReaderTimeoutMs));
    EXPECT_TRUE(Requests("POST", "mach-api/cards/").empty());

    Type(screen, screen.ui->txtFirstName, QStringLiteral("Liisa"));
    Type(screen, screen.ui->txtLastName, QStringLiteral("Uusi"));
    Type(screen, screen.ui->txtAge, QStringLiteral("30"));
    Type(screen, screen.ui->txtUserName, QStringLiteral("liisa.u"));
    Type(screen, screen.ui->txtPassword, QStringLiteral("Abc123"));
    QTest::mouseClick(screen.ui->imgRegisterUp, Qt::LeftButton, {}, screen.ui->imgRegisterUp->rect().center());
    const QString cardWanted = TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("_MEMBER_ADDED"));
    ASSERT_TRUE(hometest::RunUntil([&] { return Shown(cardWanted); }, kReaderTimeoutMs));

    // The server's notices from here on: the written card's, and no failure.
    kiosktest::NoticeRecorder notice;
    rig->insert();
    ASSERT_TRUE(hometest::RunUntil([&] { return !screen.isVisible(); }, kReaderTimeoutMs))
        << "the sign-up never ends: " << Requests("POST", "mach-api/cards/").size() << " assignments, "
        << Requests("POST", "mach-api/visits/").size() << " visits, card state " << cardReaders->SmartCardState()
        << ", shown: " << ErrorFormShows().join(QLatin1Char('|')).toStdString();

    const auto cards = Requests("POST", "mach-api/cards/");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].query.value(QStringLiteral("userid")), QStringLiteral("77"));
    EXPECT_EQ(cards[0].body, R"({"user":77,"rfid_number":")" + kCardSerial.toHex().toUpper() + R"(","card_type":2})");
    EXPECT_EQ(Requests("POST", "mach-api/visits/").size(), 1u);
    EXPECT_EQ(notice.shown, QStringList{TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_TR_WRITTEN_TO_CARD"))});
    EXPECT_TRUE(notice.modal.isEmpty()) << notice.modal.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);

    // What reached the card is the program the server created, as the
    // parser laid it out.
    const kiosk::CardImage &parsed = kiosk::ParsedCardImage();
    ASSERT_EQ(parsed.ExerciseCount(), 2);
    const int used = parsed.UsedLength();
    EXPECT_EQ(rig->image().left(used), QByteArray(reinterpret_cast<const char *>(parsed.bytes.data()), used));
}

}
