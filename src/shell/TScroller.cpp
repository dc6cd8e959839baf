/*
 * Turns mouse and touch drags of a nub on a track into positions from 0 to the maximum for one
 * callback. Both inputs end in the same three nub handlers, which share the dragging flag: a press
 * sets it, moves count only while it is set, a release clears it. SetPosition goes the other way
 * and does not call back, so a callback may lead to it without a loop.
 */
#include "TScroller.h"

#include "platform/widgets/PictureFile.h"
#include "platform/widgets/TouchInput.h"
#include "ui_TScroller.h"

#include <QTouchEvent>
#include <cmath>

TScroller::TScroller(QWidget *owner) : QWidget(owner), ui(std::make_unique<Ui::Scroller>())
{
    ui->setupUi(this);
    kiosk::makeTouchPanel(*this);
    ui->imgTrack->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//scroller_track.png")));
    ui->imgNub->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//scroller_nub.png")));

    connect(ui->imgNub, &kiosk::ClickableLabel::mouseDown, this, &TScroller::imgNubMouseDown);
    // The nub moves under the finger, so its own coordinates shift during a drag; screen
    // coordinates do not.
    connect(ui->imgNub, &kiosk::ClickableLabel::mouseMove, this,
            [this](QPoint pos) { imgNubMouseMove(ui->imgNub->mapToGlobal(pos)); });
    connect(ui->imgNub, &kiosk::ClickableLabel::mouseUp, this, &TScroller::imgNubMouseUp);
    show();
}

TScroller::~TScroller() = default;

void TScroller::SetMax(int max)
{
    maxPos = max;
}

bool TScroller::SetOnScroll(std::function<void(int)> callback)
{
    onScroll = std::move(callback);
    return true;
}

// With nothing to scroll, or a track no taller than the nub, the nub stays at
// the top: the mapping would divide by zero.
bool TScroller::NubCanMove() const
{
    return maxPos != 0 && ui->imgTrack->height() > ui->imgNub->height();
}

void TScroller::SetPosition(int pos)
{
    const int trackH = ui->imgTrack->height();
    const int nubH = ui->imgNub->height();
    int top = 0;
    if (NubCanMove()) {
        // With a track of 400, a nub of 100 and a maximum of 10, position 5 gives 175; position 9
        // gives 315, which the next check pulls back to 300.
        top = static_cast<int>(std::trunc(pos * (static_cast<double>(trackH - nubH / 2) / maxPos)));
        if (top + nubH > trackH)
            top = trackH - nubH;
    }
    ui->imgNub->move(ui->imgNub->x(), top);
}

void TScroller::imgNubMouseDown()
{
    dragging = true;
}

void TScroller::imgNubMouseUp()
{
    dragging = false;
}

void TScroller::imgNubMouseMove(const QPoint &screenPoint)
{
    const int y = mapFromGlobal(screenPoint).y();
    if (!dragging)
        return;
    const int trackH = ui->imgTrack->height();
    const int nubH = ui->imgNub->height();
    int top = ui->imgNub->y();
    if (top + nubH >= 0 && top + nubH <= trackH)
        top = y - nubH / 2;
    if (top + nubH > trackH)
        top = trackH - nubH;
    if (top < 0)
        top = 0;
    ui->imgNub->move(ui->imgNub->x(), top);
    // A top of 150 on a travel of 400 - 100 is half way, so a maximum of 10 reports 5.
    position = trackH > nubH
        ? static_cast<int>(std::trunc(static_cast<double>(top) / (trackH - nubH) * maxPos))
        : 0;
    if (onScroll)
        onScroll(position);
}

bool TScroller::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin: {
        const QEventPoint &point = static_cast<QTouchEvent *>(event)->points().constFirst();
        // A touch beginning beside the nub is accepted too, but starts no drag.
        if (ui->imgNub->geometry().contains(point.position().toPoint()))
            imgNubMouseDown();
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate:
        imgNubMouseMove(static_cast<QTouchEvent *>(event)->points().constFirst().globalPosition().toPoint());
        event->accept();
        return true;
    case QEvent::TouchEnd:
    // A cancelled touch gets no TouchEnd, so it must end the drag here.
    case QEvent::TouchCancel:
        imgNubMouseUp();
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
