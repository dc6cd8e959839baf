#pragma once

#include "platform/widgets/TouchInput.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
namespace Ui {
class KeybForm;
}
namespace kiosk {
class ClickableLabel;
}

// The on-screen keyboard of picture keys. It edits nothing itself: each key
// press hands the key's character, or "KE_Back", "KE_Tab", "KE_Caps",
// "KE_Enter", "KE_Space", to the callback its owner set. It takes touch
// events itself, so a touch never also arrives as a synthesised click.
class TKeybForm : public QWidget
{
    Q_OBJECT
public:
    explicit TKeybForm(QWidget *owner = nullptr);
    ~TKeybForm() override;

    bool SetOnKey(std::function<void(const QString &)> callback);
    // 1 and 3: national keys å ö ä; 5: ü ö ä; 4 and 6 to 10: no national keys
    // (the home row moves right); any other code changes nothing.
    void SetKeyboardLayout(int code);

    // The touch path: a down point presses the key picture under it and ends
    // the message; up points before it release.
    void HandleTouch(const std::vector<kiosk::TouchInput> &inputs);

    // The form's controls under their design names.
    const std::unique_ptr<Ui::KeybForm> ui;

protected:
    bool event(QEvent *event) override;

private:
    struct Key;

    Key &KeyById(const QString &id);
    const Key *KeyOfPicture(const QWidget *picture, bool downCounts) const;
    QWidget *ControlAt(const QPoint &screenPoint) const;

    void KeyDown(const Key &key);
    void KeyUp(const Key &key);
    void DispatchKey(const QString &text, QLabel *label, QLabel *up);
    void ToggleCase();
    void MoveKey(const QString &id, int left);
    void SetNationalKeys(bool shown, const QString &firstCaption);

    std::function<void(const QString &)> onKey;
    bool capsOn = false;
    QLabel *lastUp = nullptr;
    QLabel *lastLabel = nullptr;
    std::vector<Key> keys;
};
