/*
 * Shows a text in a bubble-shaped window centred on its screen until OK is tapped or the countdown
 * runs out. Each showing refreshes the button's caption and starts the countdown afresh, and each
 * closing stops it, so one instance can serve many notices.
 */
#include "TShowMessageForm.h"

#include "NoticeText.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/PictureFile.h"
#include "ui_TShowMessageForm.h"

#include <QPushButton>
#include <QScreen>

TShowMessageForm *ShowMessageForm = nullptr;

TShowMessageForm::TShowMessageForm(QWidget *owner)
    : kiosk::KioskForm(owner), ui(std::make_unique<Ui::ShowMessageForm>()), Timer1(this, 1000, false)
{
    ui->setupUi(this);
    move(screen()->geometry().center() - rect().center());

    ui->imgBack->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//speech_bubble_848x369.png")));
    // The shape comes from the picture the label already holds, so the picture must be set first.
    ShapeToPicture(ui->imgBack->pixmap());
    ui->Image->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//information_128.png")));

    Timer1.setOnTimer([this] { Timer1Timer(); });
    connect(ui->OkButton, &QPushButton::clicked, this, [this] { SetModalResult(ModalOk); });
}

TShowMessageForm::~TShowMessageForm() = default;

void TShowMessageForm::SetMessageText(const QString &text)
{
    kiosk::SetNoticeText(*ui->lblUnreadMsg, text, ui->lblUnreadMsg->height());
}

void TShowMessageForm::FormShow()
{
    // The kiosk's language may have changed since the last notice.
    if (!TextCtrl::GetTranslationText().isEmpty())
        ui->OkButton->setText(TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_OK")));
    Timer1.setInterval(Countdown(10000));
    Timer1.setEnabled(true);
}

// A countdown left running after OK would cut the next notice short.
void TShowMessageForm::FormClose()
{
    Timer1.setEnabled(false);
}

void TShowMessageForm::Timer1Timer()
{
    // Stopped before the form closes, so the countdown cannot fire again meanwhile.
    Timer1.setEnabled(false);
    hide();
    Close();
}
