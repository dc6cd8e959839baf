/*
 * Drives the card assignment form with mouse clicks and a fake reader, and checks its widgets and
 * the requests that reach the test server. A test calls Open, hands over a card number with
 * Present, taps a control and then reads the server's log through Sent. The fixture also steers
 * the form through globals: the installed card readers, the five gFeels ratings, gLastFeeling and
 * gEnableLoadQuestions. The destructor takes the readers out again and turns the question off, so
 * the next test starts without them.
 */
#include "common/ui/FormsTestSupport.h"
#include "common/ui/HomeTestSupport.h"

#include "card/forms/TSCAccessForm.h"
#include "common/WorkerMarker.h"
#include "comm/CommunicationCtrl.h"
#include "model/WebCard.h"
#include "model/webPerson.h"
#include "model/webTrProg.h"
#include "platform/widgets/Backdrop.h"
#include "settings/Globals.h"
#include "ui_TSCAccessForm.h"

#include <QTest>
#include <optional>

using namespace hometest;

namespace {

// The card assignment form for Jane (id 42, a current program), shown as its
// hosts show it, with the readers' UID under the test's control.
class CardAccessFormTest : public HomeTest
{
protected:
    CardAccessFormTest()
    {
        kiosk::CardReaders::Set(&readers);
        auto program = std::make_unique<webTrProg>();
        program->SetId(11);
        program->SetCurrent(true);
        Member().GetTrainingPrograms().push_back(std::move(program));
        // Five different ratings, so the percentage in a request tells which star was used: star 2
        // stands for 40, star 3 for 60.
        gFeels1 = 20;
        gFeels2 = 40;
        gFeels3 = 60;
        gFeels4 = 80;
        gFeels5 = 100;
        gLastFeeling = 0;
    }
    ~CardAccessFormTest() override
    {
        // The form goes while the fake readers are still installed; the global pointer is then
        // cleared before the readers member itself is destroyed.
        form.reset();
        kiosk::CardReaders::Set(nullptr);
        gEnableLoadQuestions = false;
    }

    // Opens the form; with a login card of that type when one is given.
    void Open(int cardType, std::optional<int> loginCardType = std::nullopt)
    {
        // The same id, 7, goes on the card and on the member, which ties the two together. Without
        // a type the member gets no login card at all.
        if (loginCardType) {
            auto card = std::make_unique<WebCard>();
            card->SetId(7);
            card->SetCardType(*loginCardType);
            Member().GetCards().push_back(std::move(card));
            Member().SetCardId(7);
        }
        form = std::make_unique<TSCAccessForm>(nullptr, 42, cardType, &Member());
        form->show();
        // A failed ASSERT here returns from Open only; the calling test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void Present(const char *uid)
    {
        // Setting the fake alone changes nothing on screen: the form takes the number over when
        // UpdateRfidNumber runs.
        readers.rfid = QLatin1String(uid);
        form->UpdateRfidNumber();
    }

    // The requests the form's taps sent, with the bodies of the card ones.
    std::vector<kiosktest::LoggedRequest> Sent()
    {
        // Requests leave through a worker, so the log is read only after that worker has caught
        // up; otherwise a check for no requests could pass too early.
        kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
        return kiosktest::RequestsBesidesMarkers(*server);
    }

    static void Tap(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

    kiosktest::FakeCardReaders readers;
    std::unique_ptr<TSCAccessForm> form;
};

}

TEST_F(CardAccessFormTest, AssignWithoutTheQuestionSendsTheCardWithFullRating)
{
    Open(1);
    EXPECT_FALSE(form->ui->pnlFeeling->isVisible());
    EXPECT_TRUE(form->ui->imgAssignDissabled->isVisible());
    EXPECT_TRUE(form->ui->Edit1->isReadOnly());
    Present("04A1B2C3");
    EXPECT_EQ(form->ui->Edit1->text(), QStringLiteral("04A1B2C3"));
    EXPECT_FALSE(form->ui->imgAssignDissabled->isVisible());
    Tap(form->ui->imgAssign);
    EXPECT_TRUE(form->IsCompleted());
    EXPECT_FALSE(form->isVisible());
    const auto sent = Sent();
    // The checks below index the first two requests; later ones may follow and do not matter.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].method + QLatin1Char(' ') + sent[0].rawPath + QLatin1Char('?') + sent[0].rawQuery,
              QStringLiteral("POST mach-api/cards/?userid=42"));
    EXPECT_EQ(sent[0].body, QByteArray(R"({"user":42,"rfid_number":"04A1B2C3","card_type":1})"));
    // The visit starts once the card is assigned.
    EXPECT_EQ(sent[1].method + QLatin1Char(' ') + sent[1].path, QStringLiteral("POST mach-api/visits/"));
    // No star was tapped on this road, and the visit still starts with the highest rating.
    EXPECT_TRUE(sent[1].body.contains("Percent:100")) << sent[1].body.constData();
}

TEST_F(CardAccessFormTest, StarsChooseTheRatingOrStartTheVisit)
{
    struct Case
    {
        const char *what;
        std::optional<int> loginCardType;
        int star;
        // The star panel disappears in every row; this flag tells whether the form then stays open
        // for a card or completes at once.
        bool panelHides;    // the member goes on to assign a card
        const char *marker; // in the visit start's body
    };
    // The star picks the percentage: star 2 gives gFeels2, so 40. For star 5 the marker ends in a
    // quotation mark, so the text must stop right after "Kiosk" with no rating added.
    const Case cases[] = {
        {"no login card, star 2", std::nullopt, 2, true, "Percent:40"},
        {"no login card, star 5", std::nullopt, 5, true, "Visit started with Kiosk\""},
        {"temporary login card", 1, 3, true, "Percent:60"},
        {"own RFID card, star 3", 0, 3, false, "Selected star:3. Percent:60"},
        {"own RFID card, star 5", 0, 5, false, "Visit started with Kiosk\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gEnableLoadQuestions = true;
        // The member outlives each row, so her cards are emptied before Open may add another. Her
        // card id of 7 is not reset, which is why the rows without a login card come first.
        Member().GetCards().clear();
        ClearRequests();
        Open(1, c.loginCardType);
        ASSERT_TRUE(form->ui->pnlFeeling->isVisible());
        if (c.star == 2)
            formstest::saveScreenshot(QStringLiteral("card-access-stars"), {form.get()});
        QLabel *const starImages[] = {form->ui->imgFeels1, form->ui->Image2, form->ui->Image3, form->ui->Image4,
                                      form->ui->Image5};
        // Stars count from 1 and the array from 0.
        Tap(starImages[c.star - 1]);
        EXPECT_EQ(gLastFeeling, c.star);
        EXPECT_EQ(form->ui->pnlFeeling->isVisible(), false);
        if (c.panelHides) {
            EXPECT_TRUE(form->isVisible());
            Present("04A1B2C3");
            Tap(form->ui->imgAssign);
        }
        EXPECT_TRUE(form->IsCompleted());
        const auto sent = Sent();
        ASSERT_FALSE(sent.empty());
        // With a card to assign, the card request comes first and the visit start last; otherwise
        // the visit start is already the first. The last request is therefore the one to search
        // for the marker in both cases.
        EXPECT_EQ(sent[0].path, c.panelHides ? QStringLiteral("mach-api/cards/") : QStringLiteral("mach-api/visits/"));
        EXPECT_TRUE(sent.back().body.contains(c.marker)) << sent.back().body.constData();
    }
}

TEST_F(CardAccessFormTest, NumberFollowsTheReaderAndAnEmptyOneSendsNothing)
{
    Open(0);
    Present("04A1B2C3");
    // The second, longer number must replace the first, not be added to it.
    Present("0411223344556677");
    EXPECT_EQ(form->ui->Edit1->text(), QStringLiteral("0411223344556677"));
    EXPECT_FALSE(form->ui->imgAssignDissabled->isVisible());
    formstest::saveScreenshot(QStringLiteral("card-access-number"), {form.get()});
    // A failed read empties the number: Assign is covered again, and a tap
    // that gets through before the next message sends nothing.
    readers.rfid.clear();
    // The reader was emptied without Present, so the form still shows the old number and Assign is
    // uncovered. The tap itself has to read the reader again to notice.
    Tap(form->ui->imgAssign);
    EXPECT_TRUE(form->ui->Edit1->text().isEmpty());
    EXPECT_TRUE(form->ui->imgAssignDissabled->isVisible());
    EXPECT_TRUE(form->isVisible());
    Tap(form->ui->imgExit);
    EXPECT_FALSE(form->IsCompleted());
    EXPECT_FALSE(form->isVisible());
    // Covers both taps: neither the refused Assign nor Exit may have sent a request.
    EXPECT_TRUE(Sent().empty());
}
