/*
 * Shows a waiting notice that ends by Close or by its timer. ShowWithText sets useBackdrop and
 * shows the form, FormShow puts up the backdrop and starts Timer1, and FormClose hides the one and
 * stops the other. On a time-out Timer1Timer hides the form, runs the callback and then closes the
 * form if it still exists.
 */
#include "TDataAnimFrm.h"

#include "platform/widgets/Backdrop.h"
#include "platform/widgets/PictureFile.h"
#include "ui_TDataAnimFrm.h"

#include <QPointer>
#include <QScreen>

TDataAnimFrm::TDataAnimFrm(QWidget *owner)
    : kiosk::KioskForm(owner), ui(std::make_unique<Ui::DataAnimFrm>()), Timer1(this, Countdown(30000), false)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetAlphaBlend(235);
    move(screen()->geometry().center() - rect().center());

    ui->imgBack->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//speech_bubble_831x404.png")));
    ShapeToPicture(ui->imgBack->pixmap());
    ui->Image1->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//hourglass_150.png")));

    Timer1.setOnTimer([this] { Timer1Timer(); });
    connect(ui->Label2, &kiosk::ClickableLabel::clicked, this, &TDataAnimFrm::Close);
}

TDataAnimFrm::~TDataAnimFrm() = default;

void TDataAnimFrm::ShowWithText(const QString &text, bool useBackdrop)
{
    // FormShow reads this flag, so it is set before show(); on a visible overlay it takes effect
    // at the next showing.
    this->useBackdrop = useBackdrop;
    if (!isVisible())
        show();
    ui->Label3->setText(text);
}

bool TDataAnimFrm::SetOnTimeout(std::function<void()> callback)
{
    onTimeout = std::move(callback);
    return true;
}

void TDataAnimFrm::FormShow()
{
    if (useBackdrop) {
        if (backdrop == nullptr)
            backdrop = new kiosk::Backdrop(this);
        // Disabled, the backdrop reacts to no taps, so touching beside the notice does not close
        // it.
        backdrop->setEnabled(false);
        backdrop->show();
    }
    Timer1.setEnabled(true);
}

void TDataAnimFrm::FormClose()
{
    Timer1.setEnabled(false);
    if (backdrop != nullptr)
        backdrop->hide();
}

void TDataAnimFrm::FormKeyDown(int key)
{
    if (IsEnterKey(key))
        Close();
}

void TDataAnimFrm::Timer1Timer()
{
    Timer1.setEnabled(false);
    hide();
    // The owner's callback may destroy the overlay with its screen.
    const QPointer<TDataAnimFrm> self(this);
    // Runs a copy, because the callback may replace onTimeout or destroy the form that holds it
    // while it is still running.
    if (const auto callback = onTimeout)
        callback();
    if (self)
        Close();
}
