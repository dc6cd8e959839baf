/*
 * Shows messages and questions in one reusable form whose behaviour comes from a table of Variant
 * rows. A show method runs Prepare for the countdown, backdrop, lock and pictures, then PlaceText,
 * then shows the form modally or not; FormShow puts up the backdrop and starts Timer1, and
 * FormClose takes both down. Rows change only what they name, so the lock and the pictures can
 * carry over from one message to the next. Enter and taps on the bubble, text or backdrop respect
 * the lock, while the countdown closes a locked form too.
 */
#include "TErrorFrm.h"

#include "NoticeText.h"
#include "platform/widgets/Backdrop.h"
#include "platform/widgets/PictureFile.h"
#include "ui_TErrorFrm.h"

#include <QScreen>
#include <algorithm>
#include <optional>
#include <utility>

TErrorFrm *ErrorFrm = nullptr;

namespace {

constexpr int kAlphaBlend = 200;

enum class Lock { Unchanged, Set, Cleared };

}

// What one show operation sets before the form is shown; an empty picture
// entry leaves that picture as the previous show left it.
struct TErrorFrm::Variant
{
    int countdownMs;
    bool useBackdrop;
    bool alphaBlendOff;
    int labelTop;
    int labelHeight;
    Lock lock;
    std::optional<bool> image1 = {};
    std::optional<bool> image2 = {};
    std::optional<bool> imgOk = {};
};

namespace {

using Variant = TErrorFrm::Variant;

const Variant kModalMessage{10000, true, false, 96, 217, Lock::Unchanged};
const Variant kMessageText{30000, false, true, 96, 217, Lock::Cleared};
const Variant kInfoText{4000, false, true, 96, 217, Lock::Unchanged};
// The text starts higher, at 30, and is 270 high, so it ends at 300 instead of 313 (96 + 217) and
// still gains 53 pixels of height.
const Variant kLongText{10000, false, true, 30, 270, Lock::Unchanged, {}, {}, false};
const Variant kQuestion{20000, false, true, 96, 217, Lock::Unchanged, true, true};
const Variant kLockedKeepImage1{30000, true, false, 96, 217, Lock::Set, {}, false};
const Variant kLocked{30000, true, false, 96, 217, Lock::Set, false, false};

}

// The 1000 ms is only a start value: Prepare sets the countdown of the chosen row.
TErrorFrm::TErrorFrm(QWidget *owner)
    : kiosk::KioskForm(owner), ui(std::make_unique<Ui::ErrorFrm>()), Timer1(this, 1000, false)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetAlphaBlend(kAlphaBlend);
    move(screen()->geometry().center() - rect().center());

    ui->imgBack->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//speech_bubble_830x365.png")));
    // Only the bubble and the controls show.
    ShapeToPicture(ui->imgBack->pixmap());
    ui->Image1->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//yes_110.png")));
    ui->Image2->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//no_110.png")));
    ui->imgOk->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//ok_100.png")));

    Timer1.setOnTimer([this] { Timer1Timer(); });
    connect(ui->Label1, &kiosk::ClickableLabel::clicked, this, &TErrorFrm::CloseUnlessLocked);
    connect(ui->imgBack, &kiosk::ClickableLabel::clicked, this, &TErrorFrm::CloseUnlessLocked);
    connect(ui->imgOk, &kiosk::ClickableLabel::clicked, this, &TErrorFrm::imgOkClick);
    connect(ui->Image1, &kiosk::ClickableLabel::clicked, this, [this] { SetModalResult(ModalOk); });
    connect(ui->Image2, &kiosk::ClickableLabel::clicked, this, [this] { SetModalResult(ModalCancel); });
}

TErrorFrm::~TErrorFrm() = default;

void TErrorFrm::ShowModalMessage(const QString &text, const QString &, const QString &, int, int)
{
    // Prepare has to come first: PlaceText measures the text's room by the pictures that Prepare
    // has just shown or hidden.
    Prepare(kModalMessage);
    PlaceText(kModalMessage, text);
    ShowModal(Blocking::ByBackdrop);
}

void TErrorFrm::ShowMessageText(const QString &text)
{
    ShowNonModal(kMessageText, text);
}

void TErrorFrm::ShowMessageWithOk(const QString &text, bool showOk)
{
    Variant variant = kMessageText;
    if (showOk)
        variant.imgOk = true;
    ShowNonModal(variant, text);
}

void TErrorFrm::ShowInfoText(const QString &text)
{
    ShowNonModal(kInfoText, text);
}

void TErrorFrm::ShowLongText(const QString &text)
{
    ShowNonModal(kLongText, text);
}

void TErrorFrm::PrepareQuestion(const QString &text)
{
    Prepare(kQuestion);
    PlaceText(kQuestion, text);
}

void TErrorFrm::ShowLockedMessageKeepImage1(const QString &text, bool, bool modal)
{
    Prepare(kLockedKeepImage1);
    showModal = modal;
    ShowText(text);
}

void TErrorFrm::ShowLockedMessage(const QString &text, bool, bool modal)
{
    Prepare(kLocked);
    showModal = modal;
    ShowText(text);
}

bool TErrorFrm::IsShowing(const QString &text) const
{
    return isVisible() && ui->Label1->text() == text;
}

void TErrorFrm::Prepare(const Variant &variant)
{
    // A new length restarts a running countdown; the same length keeps it going.
    Timer1.setInterval(Countdown(variant.countdownMs));
    useBackdrop = variant.useBackdrop;
    if (variant.alphaBlendOff)
        SetAlphaBlend(255);
    // Unchanged keeps the flag, so an info text that follows a locked message is still locked,
    // while ShowMessageText clears it.
    if (variant.lock != Lock::Unchanged)
        locked = variant.lock == Lock::Set;
    const std::pair<kiosk::ClickableLabel *, std::optional<bool>> pictures[] = {
        {ui->Image1, variant.image1}, {ui->Image2, variant.image2}, {ui->imgOk, variant.imgOk}};
    for (const auto &[picture, visible] : pictures) {
        if (visible)
            picture->setVisible(*visible);
    }
}

void TErrorFrm::PlaceText(const Variant &variant, const QString &text)
{
    const QRect place = ui->Label1->geometry();
    // Only top and height come from the row. The geometry must be set before TextRoomHeight reads
    // it back.
    ui->Label1->setGeometry(place.left(), variant.labelTop, place.width(), variant.labelHeight);
    kiosk::SetNoticeText(*ui->Label1, text, TextRoomHeight());
}

// The text's label reaches down behind the OK tick and the yes and no
// pictures: with one of them shown, the text ends a little above it.
int TErrorFrm::TextRoomHeight() const
{
    constexpr int kGapAbovePicture = 8;
    const QRect label = ui->Label1->geometry();
    // QRect::bottom() is top + height - 1, hence the + 1: top 96 and height 217 give 312, then
    // 313, and with no picture in the way the room is 313 - 96 = 217.
    int bottom = label.bottom() + 1;
    for (const QWidget *picture : {ui->Image1, ui->Image2, ui->imgOk}) {
        const QRect place = picture->geometry();
        // isHidden rather than isVisible, because no child counts as visible before the form
        // itself is shown. For a label at 96, an overlapping picture at 250 moves the end up to
        // 242 and leaves a room of 146.
        if (!picture->isHidden() && place.top() > label.top() && place.intersects(label))
            bottom = std::min(bottom, place.top() - kGapAbovePicture);
    }
    return bottom - label.top();
}

void TErrorFrm::ShowNonModal(const Variant &variant, const QString &text)
{
    Prepare(variant);
    PlaceText(variant, text);
    show();
    raise();
}

// The display step of the locked messages: a visible form keeps its text.
void TErrorFrm::ShowText(const QString &text)
{
    // Reset on both paths, the early return included, so the flag holds for this call only.
    const bool modal = std::exchange(showModal, false);
    if (isVisible())
        return;
    PlaceText(kLocked, text);
    if (modal)
        ShowModal(Blocking::ByBackdrop);
    else
        show();
}

void TErrorFrm::FormShow()
{
    if (useBackdrop) {
        // FormClose gives the backdrop up for deletion, so the next showing that needs one builds
        // and connects a new one.
        if (backdrop == nullptr) {
            backdrop = new kiosk::Backdrop(this);
            connect(backdrop, &kiosk::Backdrop::clicked, this, &TErrorFrm::CloseUnlessLocked);
        }
        backdrop->setEnabled(true);
        backdrop->show();
    }
    Timer1.setEnabled(true);
}

void TErrorFrm::FormClose()
{
    if (backdrop != nullptr) {
        backdrop->hide();
        // The backdrop may be the widget whose click is closing the form.
        std::exchange(backdrop, nullptr)->deleteLater();
    }
    // Stops the countdown when a tap or a key closed the form, so it cannot run on into the next
    // message.
    Timer1.setEnabled(false);
}

void TErrorFrm::FormKeyDown(int key)
{
    if (IsEnterKey(key))
        CloseUnlessLocked();
}

void TErrorFrm::Timer1Timer()
{
    // The lock is not checked here: it holds off taps and Enter, so a locked message still ends
    // when its countdown does.
    Timer1.setEnabled(false);
    hide();
    Close();
}

void TErrorFrm::CloseUnlessLocked()
{
    if (!locked)
        Close();
}

void TErrorFrm::imgOkClick()
{
    // Rows with an empty imgOk entry leave the tick as it is, so without this it would show again
    // with such a message.
    ui->imgOk->hide();
    Close();
}
