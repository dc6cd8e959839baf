#include "TSCAnimationForm.h"

#include "platform/widgets/Backdrop.h"
#include "platform/widgets/PictureFile.h"
#include "ui_TSCAnimationForm.h"

#include <QBitmap>
#include <QRegion>
#include <QScreen>

namespace {
constexpr int kProgressStep = 2;
const char *const kPanelPicture = "BackgroundPics//card_progress_panel_400x400.png";
const char *const kCardPicture = "BackgroundPics//card_into_reader_797x752.png";
}

TSCAnimationForm::TSCAnimationForm(QWidget *owner)
    : kiosk::KioskForm(owner)
    , ui(std::make_unique<Ui::SCAnimationForm>())
    , Timer1(this, 500, false)
    , Timer2(this, 100, false)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    ShowPictures();
    // Only the panel shows, so the panel is what is centred on the screen.
    move(screen()->geometry().center() - mask().boundingRect().center());

    Timer1.setOnTimer([this] { Timer1Timer(); });
    Timer2.setOnTimer([this] { Timer2Timer(); });
}

TSCAnimationForm::~TSCAnimationForm() = default;

void TSCAnimationForm::ShowPictures()
{
    const QPixmap panel = kiosk::loadPicture(QLatin1String(kPanelPicture));
    ui->Image2->setPixmap(panel);
    // The card picture keeps its proportions inside its place.
    ui->Image1->setPixmap(kiosk::loadPicture(QLatin1String(kCardPicture))
                              .scaled(ui->Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The form's own face is see-through: without a compositing manager only
    // a window shaped to the panel shows the dimmed screen around it.
    QRegion shape = QRegion(panel.mask()).translated(ui->Image2->pos());
    if (shape.isEmpty())
        shape = QRegion(ui->Image2->geometry());
    setMask(shape.united(ui->ProgressBar->geometry()));
}

void TSCAnimationForm::FormShow()
{
    if (!m_backdrop)
        m_backdrop = new kiosk::Backdrop(this);
    m_backdrop->setEnabled(false);
    m_backdrop->show();
    raise();
}

void TSCAnimationForm::FormClose()
{
    if (m_backdrop)
        m_backdrop->hide();
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
}

void TSCAnimationForm::Timer1Timer()
{
    Close();
}

void TSCAnimationForm::Timer2Timer()
{
    ui->ProgressBar->setValue(std::min(ui->ProgressBar->value() + kProgressStep, ui->ProgressBar->maximum()));
    // The backdrop may have come up above the form.
    raise();
}
