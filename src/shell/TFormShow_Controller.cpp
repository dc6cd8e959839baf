#include "TFormShow_Controller.h"

#include "IdleCountdown.h"
#include "TShowMessageForm.h"
#include "card/CardReaders.h"
#include "card/CardStatus.h"
#include "card/forms/TSCAccessForm.h"
#include "comm/CommunicationCtrl.h"
#include "comm/WebResultCodes.h"
#include "model/webPerson.h"
#include "platform/widgets/PictureFile.h"
#include "shell/MemberScreens.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"
#include "ui_TFormShow_Controller.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <array>

namespace {

const QString kSection = QStringLiteral("FormShow_Controller");

// Long enough for the display to take in the screen's first paint, too short
// for a member to notice.
constexpr int kUnreadNoticeDelayMs = 100;

QString Caption(const QString &key)
{
    return TextCtrl::Text(kSection, key);
}

// The pictures the form resource carries.
const kiosk::FormPicture kDesignPictures[] = {
    {"Image2", "BackgroundPics//screen_background.png"},
    {"Image1", "BackgroundPics//login_banner_865x83.png"},
    {"imgBoxBack", "BackgroundPics//home_box_1800x930.png"},
    {"imgContactUp", "BackgroundPics//contact_up_80.png"},
    {"imgContactDown", "BackgroundPics//contact_down_80.png"},
    {"imgMsgNumber", "BackgroundPics//contact_badge_80.png"},
    {"imgCloseContact", "BackgroundPics//close_help_80.png"},
    {"imgHelpUp", "BackgroundPics//help_up_80.png"},
    {"imgHelpDown", "BackgroundPics//help_down_80.png"},
    {"imgCloseHelpUp", "BackgroundPics//close_help_80.png"},
    {"imgLogoutUp", "BackgroundPics//logout_up_110.png"},
    {"imgLogoutDown", "BackgroundPics//logout_down_110.png"},
    {"imgTrProgUp", "BackgroundPics//tab_programs_up_110.png"},
    {"imgTrprogDown", "BackgroundPics//tab_programs_down_110.png"},
    {"imgLastWorkUp", "BackgroundPics//tab_lastwork_up_110.png"},
    {"imgLastWorkDown", "BackgroundPics//tab_lastwork_down_110.png"},
    {"imgLastWorkDisabled", "BackgroundPics//tab_lastwork_disabled_110.png"},
    {"imgProgressUp", "BackgroundPics//tab_progress_up_110.png"},
    {"imgProgressDown", "BackgroundPics//tab_progress_down_110.png"},
    {"imgProgressDisabled", "BackgroundPics//tab_progress_disabled_110.png"},
    {"imgClassesUp", "BackgroundPics//tab_classes_up_110.png"},
    {"imgClassesDown", "BackgroundPics//tab_classes_down_110.png"},
    {"imgClassesDisabled", "BackgroundPics//tab_classes_disabled_110.png"},
};

// The card button's pictures by reader: disabled, pressed, normal.
const struct
{
    const char *disabled;
    const char *pressed;
    const char *normal;
} kCardButtonPictures[] = {
    {"BackgroundPics\\green_90x90_passive.png", "BackgroundPics\\green_135x135_rfid_dark.png",
     "BackgroundPics\\green_135_135_rfid.png"},
    {"BackgroundPics\\writeToCardDisabled.png", "BackgroundPics\\writeToCardDown.png",
     "BackgroundPics\\writeToCardUp.png"},
};

// Shows the picture in front of the others at its place.
void Select(QWidget *image)
{
    image->raise();
}

void SetVisible(std::initializer_list<QWidget *> controls, bool visible)
{
    for (QWidget *control : controls)
        control->setVisible(visible);
}

void DeleteLater(std::unique_ptr<kiosk::HostedScreen> screen)
{
    if (screen == nullptr)
        return;
    screen->hide();
    screen.release()->deleteLater();
}

}

TFormShow_Controller::TFormShow_Controller(QWidget *owner)
    : kiosk::KioskForm(owner), ui(std::make_unique<Ui::FormShow_Controller>()),
      TimerLogOut([this] { imgLogoutUpClick(); })
{
    // Before the controls exist: a label with a style sheet of its own takes
    // its family from the form when it is first polished, and no later change
    // of the form's font reaches it.
    setFont(kiosk::HomeScreenFont());
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("FormShow_Controller"));
    ui->lblMsgNumber->setAttribute(Qt::WA_TransparentForMouseEvents);
    kiosk::showPictures(*this, kDesignPictures);
    ConnectControls();
    // A timer rather than a queued call: queued calls run before the window
    // system's expose, so the notice would hold the screen's first paint. It
    // waits a moment more: showing a window makes a round trip to the display,
    // which right after the screen's first paint waited for the display to take
    // in the whole screen (30-50 ms on the demo's display), and nothing on the
    // screen moved meanwhile.
    unreadNoticeTimer = new QTimer(this);
    unreadNoticeTimer->setSingleShot(true);
    unreadNoticeTimer->setInterval(kUnreadNoticeDelayMs);
    connect(unreadNoticeTimer, &QTimer::timeout, this, &TFormShow_Controller::ShowUnreadNotice);
    // Styling every control now spares the showing of the screen.
    ensurePolished();
}

TFormShow_Controller::TFormShow_Controller(QWidget *owner, webPerson *member, bool loggedInByCard,
                                           bool visitInProgress)
    : TFormShow_Controller(owner)
{
    SetUpForMember(member, loggedInByCard, visitInProgress);
}

void TFormShow_Controller::SetUpForMember(webPerson *member, bool loggedInByCard, bool visitInProgress)
{
    memberStay = CommunicationCtrl::GetInstance()->CurrentStay();
    currentPage = 0;
    ApplyTranslations();
    ApplyFeatureSwitches();
    this->loggedInByCard = loggedInByCard;
    if (!gReportBtn)
        SetVisible({ui->lblTrProgress, ui->imgProgressDisabled, ui->imgProgressDown, ui->imgProgressUp}, false);
    LoadCardButtonPictures();
    ApplyMenuVisibility();
    if (!gClassesBtn)
        SetVisible({ui->imgClassesDisabled, ui->imgClassesDown, ui->imgClassesUp, ui->lblClasses}, false);
    this->visitInProgress = visitInProgress;
    PrepareHostedScreens(*member);
    // A failure here leaves the card button, the name and the first page as
    // far as they got; the screen still opens.
    try {
        ShowCardButton(*member);
        ShowMemberName(*member);
        ChooseFirstPage(*member);
    } catch (const std::exception &) {
    }
    try {
        if (msgBtn && member->GetInboxUnreadCount() > 0)
            ShowUnreadBadge(*member);
    } catch (const std::exception &) {
    }

    TimerLogOut.Start();
}

TFormShow_Controller::~TFormShow_Controller() = default;

webPerson *TFormShow_Controller::GetMember() const
{
    return memberStay.Current() ? CommunicationCtrl::GetInstance()->GetPerson() : nullptr;
}

kiosk::HostedScreen *TFormShow_Controller::GetScreen(kiosk::HostedScreenKind kind) const
{
    using Kind = kiosk::HostedScreenKind;
    switch (kind) {
    case Kind::TrainingInfo:
        return trainingInfoForm.get();
    case Kind::LastWorkout:
        return lastWorkOutForm.get();
    case Kind::Progress:
        return progressForm.get();
    case Kind::Classes:
        return classesForm.get();
    case Kind::Contact:
        return contactForm.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------- construction

void TFormShow_Controller::ConnectControls()
{
    using kiosk::ClickableLabel;
    const auto onClick = [this](ClickableLabel *image, void (TFormShow_Controller::*handler)()) {
        connect(image, &ClickableLabel::clicked, this, handler);
    };
    onClick(ui->imgTrProgUp, &TFormShow_Controller::imgTrProgUpClick);
    onClick(ui->imgWriteToCardUp, &TFormShow_Controller::imgWriteToCardUpClick);
    onClick(ui->imgLastWorkUp, &TFormShow_Controller::imgLastWorkUpClick);
    onClick(ui->imgProgressUp, &TFormShow_Controller::imgProgressUpClick);
    for (ClickableLabel *image : {ui->imgClassesUp, ui->imgClassesDown, ui->imgClassesDisabled})
        onClick(image, &TFormShow_Controller::imgClassesUpClick);
    onClick(ui->imgContactUp, &TFormShow_Controller::imgContactUpClick);
    onClick(ui->imgMsgNumber, &TFormShow_Controller::imgContactUpClick);
    onClick(ui->imgCloseContact, &TFormShow_Controller::imgCloseContactClick);
    onClick(ui->imgHelpUp, &TFormShow_Controller::imgHelpUpClick);
    onClick(ui->imgCloseHelpUp, &TFormShow_Controller::imgCloseHelpUpClick);
    onClick(ui->imgLogoutUp, &TFormShow_Controller::imgLogoutUpClick);
    onClick(ui->imgLogoutDown, &TFormShow_Controller::imgLogoutUpClick);
    connect(ui->Button1, &QPushButton::clicked, this, &TFormShow_Controller::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormShow_Controller::imgWriteToCardUpClick);
    connect(ui->Button3, &QPushButton::clicked, this, &TFormShow_Controller::imgClassesUpClick);

    tabs = {{
        {ui->imgTrProgUp, ui->imgTrprogDown, nullptr},
        {ui->imgLastWorkUp, ui->imgLastWorkDown, ui->imgLastWorkDisabled},
        {ui->imgProgressUp, ui->imgProgressDown, ui->imgProgressDisabled},
        {ui->imgClassesUp, ui->imgClassesDown, ui->imgClassesDisabled},
    }};
    for (const Tab &tab : tabs) {
        for (QLabel *image : {tab.normal, tab.selected, tab.disabled}) {
            // Of the pressed and disabled pictures only the classes tab's take a press.
            if (image == nullptr || (image != tab.normal && tab.normal != ui->imgClassesUp))
                continue;
            connect(static_cast<ClickableLabel *>(image), &ClickableLabel::mouseDown, this,
                    [this, &tab, image] { imgTrProgUpMouseDown(tab, image); });
        }
    }
    connect(ui->imgContactUp, &ClickableLabel::mouseDown, this, [this] { Select(ui->imgContactDown); });
    connect(ui->imgLogoutUp, &ClickableLabel::mouseDown, this, [this] { Select(ui->imgLogoutDown); });
    connect(ui->imgLogoutUp, &ClickableLabel::mouseUp, this, [this] { Select(ui->imgLogoutUp); });
}

void TFormShow_Controller::ApplyTranslations()
{
    for (QLabel *label : {ui->lblHelp, ui->lblLogout, ui->lblStartVisit, ui->lblContact, ui->lblTrProg,
                          ui->lblLastWorkout, ui->lblTrProgress, ui->lblwelcome, ui->lblClasses})
        label->setText(Caption(label->objectName()));
}

void TFormShow_Controller::ApplyFeatureSwitches()
{
    trInfoBtn = gTrInfoBtn;
    lastWorkBtn = gLastWorkBtn;
    reportBtn = gReportBtn;
    msgBtn = gMsgBtn;
    trProgChangeBtn = gTrProgChangeBtn;
}

void TFormShow_Controller::ApplyMenuVisibility()
{
    SetVisible({ui->imgTrProgUp, ui->imgTrprogDown, ui->lblTrProg}, trInfoBtn);
    SetVisible({ui->imgLastWorkDisabled, ui->imgLastWorkUp, ui->imgLastWorkDown, ui->lblLastWorkout}, lastWorkBtn);
    SetVisible({ui->imgProgressDisabled, ui->imgProgressUp, ui->imgProgressDown, ui->lblTrProgress}, reportBtn);
    SetVisible({ui->imgContactUp, ui->imgContactDown, ui->lblContact}, msgBtn);
}

void TFormShow_Controller::LoadCardButtonPictures()
{
    // A missing picture leaves the button as far as it got.
    try {
        const bool rfid = gReaderType == kRfidReader;
        const auto &pictures = kCardButtonPictures[rfid ? 0 : 1];
        ui->imgWriteToCardDissabled->setPixmap(kiosk::loadPicture(QLatin1String(pictures.disabled)));
        ui->imgWriteToCardDown->setPixmap(kiosk::loadPicture(QLatin1String(pictures.pressed)));
        ui->imgWriteToCardUp->setPixmap(kiosk::loadPicture(QLatin1String(pictures.normal)));
        if (rfid)
            return;
        Select(ui->imgWriteToCardDissabled);
        // A card left in the reader by a member who logged in by password is
        // read again for this member.
        kiosk::CardReaders *readers = kiosk::CardReaders::Get();
        const int state = readers != nullptr ? readers->SmartCardState() : -1;
        if ((state == kiosk::CardState::kCardInReader || state == kiosk::CardState::kCardIsRead) && !loggedInByCard) {
            readers->ReadSmartCardAgain();
            Select(ui->imgWriteToCardUp);
            return;
        }
        Select(loggedInByCard ? ui->imgWriteToCardUp : ui->imgWriteToCardDissabled);
    } catch (const std::exception &) {
    }
}

void TFormShow_Controller::PrepareHostedScreens(webPerson &member)
{
    using Kind = kiosk::HostedScreenKind;
    ShowTab(trainingInfoForm, Kind::TrainingInfo, this, trProgChangeBtn, 0);
    if (member.GetLastVisit() == nullptr) {
        SetVisible({ui->imgLastWorkDisabled, ui->imgProgressDisabled}, true);
        trainingInfoForm->SetProgressInfo(QString());
        return;
    }
    lastWorkOutForm = kiosk::HostedScreens::Make(Kind::LastWorkout, {this, &member, lastWorkBtn});
    PlaceInContentArea(*lastWorkOutForm);
    lastWorkOutForm->hide();
    ui->imgLastWorkDisabled->hide();
    trainingInfoForm->SetProgressInfo(lastWorkOutForm->GetVisitProgressText());
    if (gReportBtn)
        CommunicationCtrl::GetInstance()->RequestVisitHistory(member.GetId());
}

void TFormShow_Controller::ShowCardButton(const webPerson &member)
{
    const bool rfid = gReaderType == kRfidReader;
    const auto offerButton = [this] {
        SetVisible({ui->lblStartVisit, ui->imgWriteToCardUp, ui->imgWriteToCardDown}, true);
        ui->imgWriteToCardDissabled->hide();
    };
    if (member.GetCardId() == 0) {
        if (rfid)
            offerButton();
    } else if (!rfid) {
        ui->lblStartVisit->show();
    } else if (gEnableLoadQuestions && !visitInProgress) {
        offerButton();
    } else {
        SetVisible({ui->lblStartVisit, ui->imgWriteToCardUp, ui->imgWriteToCardDown, ui->imgWriteToCardDissabled},
                   false);
    }
}

void TFormShow_Controller::ShowMemberName(const webPerson &member)
{
    ui->lblwelcome->adjustSize();
    ui->lblPersonCard->setText(member.GetLastName() + QLatin1Char(' ') + member.GetFirstName());
    ui->lblPersonCard->adjustSize();
    ui->lblPersonCard->move(ui->lblwelcome->geometry().right() + 1 + 5, ui->lblPersonCard->y());
}

void TFormShow_Controller::ChooseFirstPage(const webPerson &member)
{
    if (member.GetLastVisit() == nullptr) {
        ui->imgLastWorkDisabled->show();
        Select(ui->imgTrprogDown);
        return;
    }
    ui->imgLastWorkDisabled->hide();
    if (gShowTrInfoWhenLogged && !visitInProgress) {
        Select(ui->imgTrprogDown);
        Select(ui->imgLastWorkUp);
        return;
    }
    lastWorkOutForm->show();
    lastWorkOutForm->raise();
    Select(ui->imgLastWorkDown);
    currentPage = 1;
}

// The badge with the unread count, or the plain messages button.
void TFormShow_Controller::ShowUnreadBadge(const webPerson &member)
{
    const int unread = member.GetInboxUnreadCount();
    if (unread <= 0) {
        Select(ui->imgContactUp);
        ui->lblMsgNumber->hide();
        return;
    }
    ui->imgMsgNumber->show();
    Select(ui->imgMsgNumber);
    ui->lblMsgNumber->setText(QString::number(unread));
    ui->lblMsgNumber->show();
    Select(ui->lblMsgNumber);
}

// ---------------------------------------------------------------- menu

void TFormShow_Controller::ShowTab(std::unique_ptr<kiosk::HostedScreen> &screen, kiosk::HostedScreenKind kind,
                                   QWidget *owner, bool option, int page)
{
    if (screen == nullptr) {
        webPerson *member = GetMember();
        if (member == nullptr)
            return;
        screen = kiosk::HostedScreens::Make(kind, {owner, member, option});
    }
    PlaceInContentArea(*screen);
    screen->show();
    currentPage = page;
}

void TFormShow_Controller::PlaceInContentArea(kiosk::HostedScreen &screen)
{
    if (screen.parentWidget() != ui->pnlForm)
        screen.setParent(ui->pnlForm);
    screen.setGeometry(ui->pnlForm->rect());
    screen.raise();
    for (kiosk::HostedScreen *other : ui->pnlForm->findChildren<kiosk::HostedScreen *>(Qt::FindDirectChildrenOnly))
        if (other != &screen)
            other->Covered();
}

// Press feedback of the tabs: the pressed tab looks selected, the others
// normal unless disabled; the messages button is brought up to date.
void TFormShow_Controller::imgTrProgUpMouseDown(const Tab &pressed, QLabel *image)
{
    if (image == pressed.normal) {
        for (const Tab &tab : tabs)
            if (&tab != &pressed && (tab.disabled == nullptr || tab.disabled->isHidden()))
                Select(tab.normal);
        Select(pressed.selected);
    }
    if (msgBtn)
        RestoreContactButton();
}

// The messages button as it is while the messages screen is closed.
void TFormShow_Controller::RestoreContactButton()
{
    if (const webPerson *member = GetMember(); msgBtn && member != nullptr)
        ShowUnreadBadge(*member);
    ui->lblContact->setText(Caption(QStringLiteral("lblContact")));
    ui->imgCloseContact->hide();
}

void TFormShow_Controller::imgTrProgUpClick()
{
    ShowTab(trainingInfoForm, kiosk::HostedScreenKind::TrainingInfo, this, trProgChangeBtn, 0);
}

void TFormShow_Controller::imgLastWorkUpClick()
{
    ShowTab(lastWorkOutForm, kiosk::HostedScreenKind::LastWorkout, this, lastWorkBtn, 1);
}

void TFormShow_Controller::imgClassesUpClick()
{
    ShowTab(classesForm, kiosk::HostedScreenKind::Classes, this, false, 4);
}

void TFormShow_Controller::imgProgressUpClick()
{
    ShowTab(progressForm, kiosk::HostedScreenKind::Progress, nullptr, false, 7);
}

void TFormShow_Controller::imgContactUpClick()
{
    webPerson *member = GetMember();
    if (member == nullptr)
        return;
    SetVisible({ui->imgMsgNumber, ui->lblMsgNumber}, false);
    if (contactForm == nullptr)
        contactForm = kiosk::HostedScreens::Make(kiosk::HostedScreenKind::Contact, {nullptr, member, false});
    PlaceInContentArea(*contactForm);
    ui->imgCloseContact->show();
    Select(ui->imgCloseContact);
    ui->lblContact->setText(Caption(QStringLiteral("_CLOSE_CONTACT")));
    contactForm->show();
}

void TFormShow_Controller::imgCloseContactClick()
{
    if (contactForm != nullptr && contactForm->isVisible())
        contactForm->hide();
    RestoreContactButton();
}

// ---------------------------------------------------------------- help

int TFormShow_Controller::HelpPage() const
{
    if (contactForm != nullptr && contactForm->isVisible())
        return 3;
    if (currentPage == 0 && trainingInfoForm != nullptr)
        return 0;
    if (currentPage == 1 && lastWorkOutForm != nullptr)
        return lastWorkOutForm->IsGraphPanelVisible() ? 1 : 2;
    if (currentPage == 7)
        return 7;
    return -1;
}

void TFormShow_Controller::imgHelpUpClick()
{
    const int page = HelpPage();
    if (page < 0)
        return;
    if (helpForm == nullptr)
        helpForm = kiosk::MemberScreens::MakeHelp(this);
    if (helpForm == nullptr)
        return;
    helpForm->ShowTopicsForPage(page);
    helpForm->SetOnClose([this](int code) { HelpClosed(code); });
    helpForm->Show();
    ui->lblHelp->setText(Caption(QStringLiteral("_CloseHelp")));
    Select(ui->imgCloseHelpUp);
}

void TFormShow_Controller::imgCloseHelpUpClick()
{
    if (trainingInfoForm == nullptr || !trainingInfoForm->isVisible())
        return;
    if (helpForm != nullptr)
        helpForm->Hide();
    ShowHelpButton();
}

void TFormShow_Controller::HelpClosed(int)
{
    ShowHelpButton();
}

void TFormShow_Controller::ShowHelpButton()
{
    ui->lblHelp->setText(Caption(QStringLiteral("lblHelp")));
    Select(ui->imgHelpUp);
}

// ---------------------------------------------------------------- show, logout, close

void TFormShow_Controller::FormShow()
{
    // The notice runs its own event loop: opened inside the show, a logout or
    // a new login meanwhile would hide or delete a screen still being shown.
    unreadNoticeTimer->start();
}

void TFormShow_Controller::ShowUnreadNotice()
{
    // The notice is a courtesy: nothing that fails here keeps the screen from opening.
    try {
        const webPerson *member = GetMember();
        if (!isVisible() || !msgBtn || member == nullptr || member->GetInboxUnreadCount() <= 0
            || ShowMessageForm == nullptr)
            return;
        ShowMessageForm->SetMessageText(TextCtrl::Text(QStringLiteral("ShowMessageForm"), QStringLiteral("TextMemo")));
        const QPointer<TFormShow_Controller> self(this);
        ShowMessageForm->ShowModal();
        // The member may have left (or been logged out) while the notice was up.
        if (!self || GetMember() == nullptr)
            return;
        imgContactUpClick();
        Select(ui->imgCloseContact);
    } catch (const std::exception &) {
    }
}

void TFormShow_Controller::imgLogoutUpClick()
{
    const kiosk::StayMark leaving = memberStay;
    CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
    controller->StopVisitHistory();
    // The hosted screens go first: they hold the member until they are deleted.
    Close();
    // A screen left over from an earlier member never logs out the current
    // one, even one whose object took the address of the last one's.
    controller->EndStay(leaving);
}

void TFormShow_Controller::FormClose()
{
    CommunicationCtrl *controller = CommunicationCtrl::GetInstance();
    controller->StopVisitHistory();
    // A close can come from inside a modal that one of these screens shows
    // from its own handler (a card pulled, the idle logout): the screen goes
    // once that handler has returned, not under it.
    for (auto *screen : {&trainingInfoForm, &lastWorkOutForm, &progressForm, &contactForm, &classesForm})
        DeleteLater(std::move(*screen));
    helpForm.reset();
    // The card dialog holds the member, who is about to go.
    if (cardAccessForm != nullptr)
        cardAccessForm->Close();
    // A closed screen stays allocated until the next login; it must neither
    // log anybody out nor touch a member that may be gone.
    TimerLogOut.Stop();
    memberStay = {};
    emit Closed();
}

void TFormShow_Controller::Button1Click()
{
    if (const webPerson *member = GetMember())
        CommunicationCtrl::GetInstance()->SendVisitStart(QString(), member->BuildVisitStartJSON(), "POST");
}

// ---------------------------------------------------------------- messages

bool TFormShow_Controller::event(QEvent *event)
{
    if (event->type() != kiosk::WindowMessageEvent::eventType())
        return kiosk::KioskForm::event(event);
    const auto &message = *static_cast<kiosk::WindowMessageEvent *>(event);
    switch (message.msg()) {
    case WM_KIOSK_WEB_RESULT:
        HandleWebResponse(message);
        return true;
    case WM_KIOSK_READER_INFO:
        CMInfoFromReader(message);
        return true;
    case WM_KIOSK_CARD:
        HandleCardMessage(message);
        return true;
    case WM_KIOSK_RFID:
        HandleRfidMessage(message);
        return true;
    default:
        return kiosk::KioskForm::event(event);
    }
}

void TFormShow_Controller::HandleWebResponse(const kiosk::WindowMessageEvent &message)
{
    webPerson *member = GetMember();
    if (member == nullptr)
        return;
    switch (message.wParam()) {
    case REQ_VISIT_HISTORY:
        member->GetVisits() = CommunicationCtrl::GetInstance()->TakeVisits();
        ui->imgProgressDisabled->hide();
        break;
    case -REQ_VISIT_HISTORY:
        ui->imgProgressDisabled->hide();
        break;
    case REQ_CLASS_SCHEDULE:
    case -REQ_CLASS_SCHEDULE:
    case REQ_BOOKINGS:
    case -REQ_BOOKINGS:
    case REQ_BOOK_CLASS:
    case -REQ_BOOK_CLASS:
    case REQ_CANCEL_BOOKING:
    case -REQ_CANCEL_BOOKING:
        // A booking's or cancellation's outcome (it comes with the request's
        // number) reaches the classes screen even while another page shows:
        // the screen waits for it before it takes taps again.
        if (classesForm != nullptr && (!classesForm->isHidden() || message.lParam() != 0))
            kiosk::sendMessage(classesForm.get(), message.msg(), message.wParam(), message.lParam());
        break;
    case REQ_CARD_OWNER:
    case -REQ_CARD_OWNER:
    case kiosk::WebResult::CardOwnerUnknown:
        HandleCardOwnerAnswer(message);
        break;
    case REQ_ASSIGN_CARD:
    case -REQ_ASSIGN_CARD:
        HandleCardAssigned(message.wParam() == REQ_ASSIGN_CARD, int(message.lParam()));
        break;
    default:
        break;
    }
}

void TFormShow_Controller::CMInfoFromReader(const kiosk::WindowMessageEvent &message)
{
    if (message.wParam() != 0)
        ui->imgProgressDisabled->hide();
}
