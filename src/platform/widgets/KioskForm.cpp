#include "KioskForm.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kiosk {

namespace {

double &countdownScale()
{
    static double scale = 1.0;
    return scale;
}

}

KioskForm::KioskForm(QWidget *owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_QuitOnClose, false);
}

KioskForm::~KioskForm()
{
    EndModal(ModalCancel);
}

int KioskForm::ShowModal()
{
    if (isVisible())
        hide();
    m_modalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    const QPointer<KioskForm> self(this);
    show();
    activateWindow();
    const int result = loop.exec(QEventLoop::DialogExec);
    if (self)
        setWindowModality(Qt::NonModal);
    return result;
}

void KioskForm::Close()
{
    FormClose();
    EndModal(m_modalResult != 0 ? m_modalResult : ModalCancel);
    hide();
}

void KioskForm::SetModalResult(int result)
{
    if (m_modalLoop == nullptr)
        return;
    m_modalResult = result;
    Close();
}

void KioskForm::ShapeToPicture(const QPixmap &picture)
{
    const QBitmap opaque = picture.scaled(size()).mask();
    if (!opaque.isNull())
        setMask(opaque);
}

void KioskForm::SetCountdownScale(double scale)
{
    countdownScale() = scale;
}

int KioskForm::Countdown(int ms)
{
    return std::max(1, static_cast<int>(std::lround(ms * countdownScale())));
}

void KioskForm::EndModal(int result)
{
    if (m_modalLoop != nullptr)
        std::exchange(m_modalLoop, nullptr)->exit(result);
}

void KioskForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void KioskForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        EndModal(ModalCancel);
    QWidget::hideEvent(event);
}

void KioskForm::closeEvent(QCloseEvent *event)
{
    // A close from outside (the window system) takes the form's own close path.
    event->ignore();
    Close();
}

void KioskForm::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event->key());
}

}
