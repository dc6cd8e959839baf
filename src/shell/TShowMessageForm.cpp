#include "TShowMessageForm.h"

#include "platform/widgets/PictureFile.h"
#include "ui_TShowMessageForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

TShowMessageForm *ShowMessageForm = nullptr;

namespace {

constexpr int kTextPixelSize = 32;
constexpr int kSmallestPixelSize = 14;

void SetTextPixelSize(QLabel &label, int pixelSize)
{
    label.setStyleSheet(QStringLiteral("color: white; font: bold %1px \"Liberation Sans\";").arg(pixelSize));
    label.ensurePolished();
}

}

TShowMessageForm::TShowMessageForm(QWidget *owner)
    : kiosk::KioskForm(owner), ui(std::make_unique<Ui::ShowMessageForm>()), Timer1(this, 1000, false)
{
    ui->setupUi(this);
    move(screen()->geometry().center() - rect().center());

    ui->imgBack->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//speech_bubble_848x369.png")));
    ShapeToPicture(ui->imgBack->pixmap());
    ui->Image->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//information_128.png")));

    Timer1.setOnTimer([this] { Timer1Timer(); });
    connect(ui->OkButton, &QPushButton::clicked, this, [this] { SetModalResult(ModalOk); });
}

TShowMessageForm::~TShowMessageForm() = default;

// A text longer than the bubble's room (a server's reason after a notice)
// gets a smaller font rather than being cut.
void TShowMessageForm::SetMessageText(const QString &text)
{
    QLabel &label = *ui->lblUnreadMsg;
    label.setText(text);
    for (int pixelSize = kTextPixelSize; pixelSize >= kSmallestPixelSize; --pixelSize) {
        SetTextPixelSize(label, pixelSize);
        if (label.heightForWidth(label.width()) <= label.height())
            return;
    }
}

void TShowMessageForm::FormShow()
{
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
    Timer1.setEnabled(false);
    hide();
    Close();
}
