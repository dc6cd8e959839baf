/*
 * Turns presses on picture labels into calls of the owner's callback. The constructor collects the
 * keys from the form's own labels by their design names, and the table keeps its size from then
 * on. Mouse signals of the pictures and touch events taken by the keyboard itself both end in
 * KeyDown and KeyUp. A press is shown by stacking alone: one picture is raised over the other,
 * then the caption over both. Layout changes move, hide or recaption existing keys.
 */
#include "TKeybForm.h"

#include "platform/widgets/ClickableLabel.h"
#include "platform/widgets/PictureFile.h"
#include "platform/widgets/TouchInput.h"
#include "ui_TKeybForm.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTouchEvent>
#include <algorithm>
#include <array>
#include <map>

// One key as three controls lying on each other, found by name and owned by the form. The
// constructor uses them unchecked, so each "img...Up" label in the form needs its "img...Down" and
// its caption.
struct TKeybForm::Key
{
    // The middle of the design name: "imgAUp" gives "A".
    QString id;
    kiosk::ClickableLabel *up;
    kiosk::ClickableLabel *down;
    QLabel *label;
    // What a key without a character passes; empty for character keys.
    QString name;

    std::array<QWidget *, 3> controls() const { return {up, down, label}; }
};

namespace {

struct SpecialKey
{
    const char *id;
    const char *label;
    const char *name;
    const char *picture;
};

// Keys whose caption label and pictures do not follow from the id: "Back" has "lblBackSpace",
// where a character key "A" has "lblA" and the shared "key" pictures.
constexpr SpecialKey kSpecialKeys[] = {
    {"Back", "lblBackSpace", "KE_Back", "key_back"},
    {"Tab", "lblTab", "KE_Tab", "key_tab"},
    {"Caps", "lblCaps", "KE_Caps", "key_caps"},
    {"Enter", "lblEnter", "KE_Enter", "key_enter"},
    {"Space", "lblSpace", "KE_Space", "key_space"},
};

const QString kSpace = QStringLiteral("KE_Space");
const QString kCaps = QStringLiteral("KE_Caps");

// The lefts of the home row: caps, "a" to "l" (104 apart) and enter.
struct HomeRow
{
    int caps;
    int firstLetter;
    int enter;
};
// With "a" at 150, "l" lands at 150 + 8 * 104 = 982, leaving room for two national keys before
// enter at 1290.
constexpr HomeRow kBesideNationalKeys{0, 150, 1290};
// Here "l" lands at 208 + 832 = 1040, and enter follows one step on at 1144.
constexpr HomeRow kWithoutNationalKeys{56, 208, 1144};
const QString kHomeRowLetters = QStringLiteral("ASDFGHJKL");
constexpr int kKeyStep = 104;

// Null means a character key.
const SpecialKey *specialKey(const QString &id)
{
    for (const SpecialKey &key : kSpecialKeys) {
        if (id == QLatin1String(key.id))
            return &key;
    }
    return nullptr;
}

}

TKeybForm::TKeybForm(QWidget *owner) : QWidget(owner), ui(std::make_unique<Ui::KeybForm>())
{
    ui->setupUi(this);
    kiosk::makeTouchPanel(*this);
    ui->BckImage->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//screen_background.png")));

    // Character keys share two pictures, so each file is loaded once and then taken from this map.
    std::map<QString, QPixmap> pictures;
    const auto picture = [&pictures](const QString &name) {
        auto found = pictures.find(name);
        if (found == pictures.end())
            found = pictures.emplace(name, kiosk::loadPicture(QStringLiteral("BackgroundPics//") + name)).first;
        return found->second;
    };
    static const QRegularExpression upPicture(QStringLiteral("^img(.+)Up$"));
    // Direct children only, as ControlAt searches no deeper either.
    for (auto *up : findChildren<kiosk::ClickableLabel *>(Qt::FindDirectChildrenOnly)) {
        const auto match = upPicture.match(up->objectName());
        if (!match.hasMatch())
            continue;
        const QString id = match.captured(1);
        const SpecialKey *special = specialKey(id);
        const QString labelName = special ? QLatin1String(special->label) : QStringLiteral("lbl") + id;
        const QString pictureName = special ? QLatin1String(special->picture) : QStringLiteral("key");
        Key key{id, up, findChild<kiosk::ClickableLabel *>(QStringLiteral("img%1Down").arg(id)),
                findChild<QLabel *>(labelName), special ? QLatin1String(special->name) : QString()};
        key.up->setPixmap(picture(pictureName + QStringLiteral("_up.png")));
        key.down->setPixmap(picture(pictureName + QStringLiteral("_down.png")));
        // The picture under the caption takes its touches and clicks.
        key.label->setAttribute(Qt::WA_TransparentForMouseEvents);
        keys.push_back(key);
    }
    // The keys stay where they are from here on, so the handlers may hold them.
    for (const Key &key : keys) {
        connect(key.up, &kiosk::ClickableLabel::mouseDown, this, [this, &key] { KeyDown(key); });
        connect(key.up, &kiosk::ClickableLabel::mouseUp, this, [this, &key] { KeyUp(key); });
        // The press has raised the down picture over the up one, so a release is taken from
        // either.
        connect(key.down, &kiosk::ClickableLabel::mouseUp, this, [this, &key] { KeyUp(key); });
    }
}

// Defined here, where Key and Ui::KeybForm are complete types, as the members' destructors need.
TKeybForm::~TKeybForm() = default;

bool TKeybForm::SetOnKey(std::function<void(const QString &)> callback)
{
    onKey = std::move(callback);
    return true;
}

void TKeybForm::SetKeyboardLayout(int code)
{
    switch (code) {
    case 1:
    case 3:
        SetNationalKeys(true, QStringLiteral("å"));
        break;
    case 5:
        SetNationalKeys(true, QStringLiteral("ü"));
        break;
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        SetNationalKeys(false, QString());
        break;
    default:
        break;
    }
}

void TKeybForm::SetNationalKeys(bool shown, const QString &firstCaption)
{
    const HomeRow &row = shown ? kBesideNationalKeys : kWithoutNationalKeys;
    MoveKey(QStringLiteral("Caps"), row.caps);
    for (int i = 0; i < kHomeRowLetters.size(); ++i)
        MoveKey(kHomeRowLetters.at(i), row.firstLetter + i * kKeyStep);
    MoveKey(QStringLiteral("Enter"), row.enter);
    for (const QString &id : {QStringLiteral("Å"), QStringLiteral("Ö"), QStringLiteral("Ä")}) {
        for (QWidget *control : KeyById(id).controls())
            control->setVisible(shown);
    }
    if (!shown)
        return;
    // These two continue the row after "l" at 982; "Å" lies outside it and is not moved.
    MoveKey(QStringLiteral("Ö"), 1088);
    MoveKey(QStringLiteral("Ä"), 1192);
    // The national captions are set in lower case whatever the caps state.
    KeyById(QStringLiteral("Å")).label->setText(firstCaption);
    KeyById(QStringLiteral("Ö")).label->setText(QStringLiteral("ö"));
    KeyById(QStringLiteral("Ä")).label->setText(QStringLiteral("ä"));
}

// Gives all three controls the same left and leaves each its own height.
void TKeybForm::MoveKey(const QString &id, int left)
{
    for (QWidget *control : KeyById(id).controls())
        control->move(left, control->y());
}

// The id must be one the constructor stored; the search result is dereferenced without a test for
// end().
TKeybForm::Key &TKeybForm::KeyById(const QString &id)
{
    return *std::find_if(keys.begin(), keys.end(), [&id](const Key &key) { return key.id == id; });
}

void TKeybForm::KeyDown(const Key &key)
{
    key.down->raise();
    // Space leaves before DispatchKey, so its caption is not raised and the last key noted there
    // stays the earlier one.
    if (key.name == kSpace) {
        if (onKey)
            onKey(kSpace);
        return;
    }
    // A character key sends its caption as it reads now, which is how the caps state reaches the
    // callback: "a" or "A".
    DispatchKey(key.name.isEmpty() ? key.label->text() : key.name, key.label, key.up);
    if (key.name == kCaps)
        ToggleCase();
}

void TKeybForm::KeyUp(const Key &key)
{
    key.up->raise();
    if (key.name != kSpace)
        key.label->raise();
}

// Notes the key before calling out, so that HandleTouch can restore its look when the finger lifts
// elsewhere.
void TKeybForm::DispatchKey(const QString &text, QLabel *label, QLabel *up)
{
    label->raise();
    lastUp = up;
    lastLabel = label;
    if (onKey)
        onKey(text);
}

// Named keys change only in look, since KeyDown sends their name and not their caption.
void TKeybForm::ToggleCase()
{
    capsOn = !capsOn;
    const QLocale locale;
    for (const Key &key : keys)
        key.label->setText(capsOn ? locale.toUpper(key.label->text()) : locale.toLower(key.label->text()));
}

bool TKeybForm::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        HandleTouch(kiosk::touchInputs(*static_cast<QTouchEvent *>(event)));
        // Accepting the begin makes Qt deliver the later updates and the end of the same touch
        // here too.
        event->accept();
        return true;
    case QEvent::TouchCancel:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TKeybForm::HandleTouch(const std::vector<kiosk::TouchInput> &inputs)
{
    for (const kiosk::TouchInput &input : inputs) {
        if (input.dwFlags & kiosk::TouchInput::TOUCHEVENTF_DOWN) {
            // Only the up picture counts: a second finger on a key already held finds the down
            // picture on top and types nothing.
            if (const Key *key = KeyOfPicture(ControlAt(input.screenPoint()), false))
                KeyDown(*key);
            break;
        }
        if (input.dwFlags & kiosk::TouchInput::TOUCHEVENTF_UP) {
            if (const Key *key = KeyOfPicture(ControlAt(input.screenPoint()), true)) {
                // A finger can slide and lift over another key, so the key last dispatched is
                // restored first, picture before caption, then the one under the finger.
                if (lastUp)
                    lastUp->raise();
                if (lastLabel)
                    lastLabel->raise();
                KeyUp(*key);
            }
        }
    }
}

// The topmost visible, enabled control placed directly on the keyboard.
QWidget *TKeybForm::ControlAt(const QPoint &screenPoint) const
{
    const QPoint point = mapFromGlobal(screenPoint);
    const QObjectList &controls = children();
    // Qt keeps sibling widgets in stacking order with the raised one last, so walking backwards
    // meets the topmost first. Captions are passed over because they are transparent for the
    // mouse.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        auto *control = qobject_cast<QWidget *>(*it);
        if (control && control->isVisible() && control->isEnabled()
            && !control->testAttribute(Qt::WA_TransparentForMouseEvents) && control->geometry().contains(point))
            return control;
    }
    return nullptr;
}

// The key whose press picture (Up) this is, or with downCounts also whose
// release picture (Up or Down) it is.
const TKeybForm::Key *TKeybForm::KeyOfPicture(const QWidget *picture, bool downCounts) const
{
    // A null picture, from a point that hit no control, matches no key.
    for (const Key &key : keys) {
        if (picture == key.up || (downCounts && picture == key.down))
            return &key;
    }
    return nullptr;
}
