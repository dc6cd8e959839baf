#include "KioskForm.h"

#include "AlphaBlendLayer.h"
#include "WindowStack.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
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
    // Forms that blend over others or dim them need to know what lies beneath.
    WindowStack::Watch();
}

KioskForm::~KioskForm()
{
    EndModal(ModalCancel);
}

int KioskForm::ShowModal(Blocking blocking)
{
    if (isVisible())
        hide();
    m_modalResult = 0;
    setWindowModality(blocking == Blocking::OtherWindows ? Qt::ApplicationModal : Qt::NonModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    const QPointer<KioskForm> self(this);
    show();
    // Without a window manager a window shown again keeps its old place in the
    // stack, beneath every screen raised since it was last up.
    raise();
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

void KioskForm::SetAlphaBlend(int alpha)
{
    if (alpha >= 255) {
        delete std::exchange(m_alphaBlend, nullptr);
    } else if (m_alphaBlend != nullptr) {
        m_alphaBlend->setAlpha(alpha);
    } else {
        m_alphaBlend = new AlphaBlendLayer(this, alpha);
        m_alphaBlend->show();
    }
}

int KioskForm::AlphaBlend() const
{
    return m_alphaBlend != nullptr ? m_alphaBlend->alpha() : 255;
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

void KioskForm::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Every control shown with the form asks for a repaint of itself later;
    // asked now, before the window system's first expose, they make the first
    // paint, and the whole form does not paint again right after it.
    if (visible && isVisible())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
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
