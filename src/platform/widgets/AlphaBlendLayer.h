#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kiosk {

// Makes a form look alpha-blended over the windows beneath it without a
// compositing manager: laid over the form's controls, it paints what lies
// beneath the form at the opacity the form's own face lacks (a face at alpha a
// over the screen is the screen at 1 - a over the face). It repaints when a
// window beneath does, and lets every tap through to the controls.
class AlphaBlendLayer : public QWidget
{
    Q_OBJECT
public:
    // alpha: the form's opacity, 0 (invisible) to 255 (opaque).
    AlphaBlendLayer(QWidget *form, int alpha);

    int alpha() const { return m_alpha; }
    void setAlpha(int alpha);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPixmap Beneath();
    void Follow(QWidget *window);

    int m_alpha;
    QList<QPointer<QWidget>> m_followed;
};

}
