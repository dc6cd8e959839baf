#pragma once

#include <QWidget>

class QEventLoop;

namespace kiosk {

class AlphaBlendLayer;

// A borderless top-level form with the life cycle every screen counts on:
// FormShow runs as it appears, FormClose on every close, FormKeyDown sees the
// keys before any control, and a modal show returns the modal result. The
// owner destroys the form with itself; the form never ends the application.
class KioskForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ModalOk = 1;
    static constexpr int ModalCancel = 2;

    explicit KioskForm(QWidget *owner = nullptr);
    ~KioskForm() override;

    // How a modal show keeps taps from the other windows: the window system
    // blocks them, or the form's own backdrop covers them; a backdrop inside
    // windows the window system blocks could never report its taps.
    enum class Blocking { OtherWindows, ByBackdrop };

    // Shows the form modally and returns when it closes: the result set with
    // SetModalResult, else ModalCancel. A visible form is hidden first, since
    // only a hidden form can become modal (a modal show it was in ends).
    int ShowModal(Blocking blocking = Blocking::OtherWindows);
    // Whether a modal show of the form is running.
    bool IsShownModally() const { return m_modalLoop != nullptr; }
    // Runs FormClose and hides the form; a modal show ends.
    void Close();
    // On a form shown modally: closes it with this result. No effect otherwise.
    void SetModalResult(int result);

    // The form's alpha over the windows beneath it; 255 when opaque.
    int AlphaBlend() const;

    void setVisible(bool visible) override;

    // Scales every countdown of the forms (tests: 0.001 turns 10 s into 10 ms).
    static void SetCountdownScale(double scale);
    // A countdown of the given milliseconds, scaled.
    static int Countdown(int ms);
    // The Enter key (13): Return or the keypad's Enter.
    static bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

protected:
    // Shapes the window to the opaque pixels of its background picture, so that
    // what lies around a speech bubble shows through on an X display without a
    // compositing manager, where a translucent window background turns black.
    void ShapeToPicture(const QPixmap &picture);
    // Blends the form over the windows beneath it at the given alpha; 255
    // shows it opaque. The form paints the blend itself (see AlphaBlendLayer).
    void SetAlphaBlend(int alpha);

    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormKeyDown(int key) { Q_UNUSED(key); }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void EndModal(int result);

    AlphaBlendLayer *m_alphaBlend = nullptr;
    QEventLoop *m_modalLoop = nullptr;
    int m_modalResult = 0;
};

}
