/*
 * Runs a dialog that pairs an RFID card with a member and starts a visit. FormShow dims the screen
 * and, when gEnableLoadQuestions is on, lays the star panel on top. A star tap stores m_rating and
 * gLastFeeling, then either starts the visit and closes or uncovers the Assign controls. Assign
 * rereads the card number and sends it with that rating. Both ways out, and Exit, end in CloseAs,
 * which sets the result that IsCompleted reports.
 */
#include "TSCAccessForm.h"

#include "card/CardReaders.h"
#include "comm/CommunicationCtrl.h"
#include "model/WebCard.h"
#include "model/webPerson.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/Backdrop.h"
#include "platform/widgets/ClickableLabel.h"
#include "platform/widgets/PictureFile.h"
#include "settings/Globals.h"
#include "ui_TSCAccessForm.h"

#include <QScreen>

int gLastFeeling = 0;

namespace {

constexpr int kHappiest = 5;
const QByteArray kPost = "POST";

// The rating of each star, from the settings.
int RatingOfStar(int star)
{
    // The table holds addresses, so each call reads the current setting. Stars count from 1: star
    // 3 reads ratings[2], which is gFeels3. A star outside 1 to 5 would index outside the array.
    const int *const ratings[] = {&gFeels1, &gFeels2, &gFeels3, &gFeels4, &gFeels5};
    return *ratings[star - 1];
}

}

TSCAccessForm::TSCAccessForm(QWidget *owner, int memberId, int cardType, webPerson *member, unsigned char flag)
    : kiosk::KioskForm(owner)
    , ui(std::make_unique<Ui::SCAccessForm>())
    , Timer1(this, 500, false)
    , Timer2(this, 100, false)
    , m_memberId(memberId)
    , m_cardType(cardType)
    , m_member(member)
    , m_flag(flag)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    // Needs the size that setupUi gave the form. On a 1920x1080 screen at the origin, an 800x600
    // form gets (959, 539) - (399, 299), so its top left corner lands at (560, 240).
    move(screen()->geometry().center() - rect().center());
    ShowPictures();

    connect(ui->imgAssign, &kiosk::ClickableLabel::clicked, this, &TSCAccessForm::imgAssignClick);
    connect(ui->imgExit, &kiosk::ClickableLabel::clicked, this, &TSCAccessForm::imgExitClick);
    // The order of this list decides what a star means: imgFeels1 gets tag 1 and Image5 gets tag
    // 5. imgFeels1Click reads the tag back and uses it as an index, so a star left out here would
    // arrive there as 0.
    int tag = 0;
    for (kiosk::ClickableLabel *star : {ui->imgFeels1, ui->Image2, ui->Image3, ui->Image4, ui->Image5}) {
        star->setProperty("tag", ++tag);
        connect(star, &kiosk::ClickableLabel::clicked, this, [this, star] { imgFeels1Click(star); });
    }
    Timer1.setOnTimer([this] { Timer1Timer(); });
    Timer2.setOnTimer([this] { Timer2Timer(); });
    SetTexts();
}

TSCAccessForm::~TSCAccessForm() = default;

void TSCAccessForm::ShowPictures()
{
    ui->imgAssign->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//assign_up_110.png")));
    ui->imgAssignDissabled->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//assign_disabled_110.png")));
    ui->imgExit->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//no_110.png")));
    const QPixmap star = kiosk::loadPicture(QStringLiteral("BackgroundPics//star_128.png"));
    for (QLabel *image : {ui->imgFeels1, ui->Image2, ui->Image3, ui->Image4, ui->Image5})
        image->setPixmap(star);
}

void TSCAccessForm::SetTexts()
{
    // The object name of each label doubles as its text key, so renaming a label in the form
    // design also changes the text it looks up.
    const QString section = QStringLiteral("SCAccessForm");
    for (QLabel *label : {ui->lblSwipe, ui->lblRFID, ui->lblAsign, ui->lblExit, ui->lblHowAreYouFeeling, ui->lblBad,
                          ui->lblGood})
        label->setText(TextCtrl::Text(section, label->objectName()));
}

void TSCAccessForm::FormShow()
{
    // Created at the first show and reused by later ones. The form is raised after the backdrop is
    // shown, otherwise the backdrop could cover it.
    if (!m_backdrop)
        m_backdrop = new kiosk::Backdrop(this);
    m_backdrop->setEnabled(false);
    m_backdrop->show();
    raise();
    if (gEnableLoadQuestions) {
        ui->pnlFeeling->show();
        ui->pnlFeeling->raise();
    }
}

void TSCAccessForm::FormClose()
{
    if (m_backdrop)
        m_backdrop->hide();
    // A timer left running would go on closing or raising a form that is already closed.
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
}

void TSCAccessForm::UpdateRfidNumber()
{
    // Without a reader object the number is empty, which is handled just like no card: the dimmed
    // picture covers Assign.
    kiosk::CardReaders *readers = kiosk::CardReaders::Get();
    ui->Edit1->setText(readers ? readers->RfidUid() : QString());
    // The dimmed picture lies over Assign and so takes its taps.
    ui->imgAssignDissabled->setVisible(ui->Edit1->text().isEmpty());
}

void TSCAccessForm::imgFeels1Click(kiosk::ClickableLabel *star)
{
    // Two values are kept: gLastFeeling holds the star itself and m_rating the setting behind it.
    // Star 2 gives gLastFeeling 2 and m_rating the value of gFeels2.
    const int tag = star->property("tag").toInt();
    m_rating = RatingOfStar(tag);
    gLastFeeling = tag;
    const WebCard *loginCard = m_member ? m_member->GetLoginCard() : nullptr;
    // Without an own RFID card to start the visit with, the member assigns
    // one; a temporary card or a smart card would leave the stars with no way on.
    if (!loginCard || loginCard->GetCardType() != kiosk::CardRecordType::kRfid) {
        // The form stays open and completed stays false; the rating just stored waits in m_rating
        // for imgAssignClick.
        ui->pnlFeeling->hide();
        return;
    }
    // m_member cannot be null from here on, since a null member gives a null loginCard and has
    // returned above. Star 5 starts the visit without a rating; stars 1 to 4 send both the star
    // and its rating.
    CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
    if (tag == kHappiest)
        controller->SendVisitStart(QString(), m_member->BuildVisitStartJSON(), kPost);
    else
        controller->SendRatedVisitStart(QString(), m_member->BuildVisitStartRatedJSON(tag, m_rating), kPost, m_rating,
                                        tag);
    CloseAs(true);
}

void TSCAccessForm::imgAssignClick()
{
    // The number is taken now: a read that failed since the last state shown
    // has emptied it, and no card must be assigned under an old number.
    UpdateRfidNumber();
    const QString number = ui->Edit1->text();
    if (number.isEmpty())
        return;
    const QByteArray body = WebCard::BuildAssignmentJSON(m_memberId, number, m_cardType);
    CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
    // gLastFeeling outlives the form, so the setting is tested too: with the question off, a 5
    // left by an earlier form must not count. In that case the rated call is used, and m_rating is
    // still its initial 100 if no star was tapped.
    if (gEnableLoadQuestions && gLastFeeling == kHappiest)
        controller->AssignCardAndStartVisit(QString::number(m_memberId), body, kPost);
    else
        controller->AssignCardForRatedVisit(QString::number(m_memberId), body, kPost, m_rating);
    CloseAs(true);
}

void TSCAccessForm::imgExitClick()
{
    CloseAs(false);
}

void TSCAccessForm::CloseAs(bool done)
{
    // Set before the form closes, so that code running on the close already sees the final answer.
    // The visibility test below avoids a second Close when setting the result has already hidden
    // the form.
    completed = done;
    // A modal show ends with the result; a form shown otherwise just closes.
    SetModalResult(done ? ModalOk : ModalCancel);
    if (isVisible())
        Close();
}

void TSCAccessForm::Timer1Timer()
{
    // Leaves completed as it is, so a form that times out before a choice does not count as
    // completed.
    Close();
}

void TSCAccessForm::Timer2Timer()
{
    raise();
}
