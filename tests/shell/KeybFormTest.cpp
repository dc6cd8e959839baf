/*
 * Drives the on-screen keyboard with mouse clicks, raw touch records and Qt touch events, then
 * checks the texts it passes on, the picture shown at a key, and where each layout puts the keys.
 * The fixture's callback collects the passed texts in keys, so a test sees their number and order
 * as well as their content. Controls are looked up by object name, built from a key id such as
 * "Space" or "Å". Whether a key looks pressed is read from the topmost picture at its place, which
 * needs the host form to be shown.
 */
#include "common/ui/FormsTestSupport.h"

#include "shell/TKeybForm.h"
#include "ui_TKeybForm.h"

#include <QLabel>
#include <QPointingDevice>
#include <QTest>

namespace {

using kiosk::TouchInput;

// The keyboard as the login screen holds it: a child at 218, 504 of a
// full-screen form at the screen's top left.
class KeybFormTest : public formstest::FormsTest
{
protected:
    // The host is shown here because several tests ask isVisible(), which is false for a child of
    // a hidden parent.
    KeybFormTest()
    {
        host.setGeometry(0, 0, 1920, 1080);
        keyboard->move(218, 504);
        keyboard->SetOnKey([this](const QString &key) { keys << key; });
        host.show();
    }

    // Gives null for a name that doesn't exist, and the callers use the result unchecked, so a
    // mistyped id crashes the test instead of failing an expectation.
    QLabel *control(const QString &name) const { return keyboard->findChild<QLabel *>(name); }
    QLabel *up(const QString &id) const { return control(QStringLiteral("img%1Up").arg(id)); }
    QLabel *down(const QString &id) const { return control(QStringLiteral("img%1Down").arg(id)); }
    QLabel *label(const QString &id) const { return control(QStringLiteral("lbl") + id); }
    // The event goes straight to the released picture, whatever lies above it. The point 50, 50 is
    // the middle of a 100 by 100 key and still inside the wider space bar.
    void click(const QString &id) { QTest::mouseClick(up(id), Qt::LeftButton, {}, QPoint(50, 50)); }
    // The picture the member sees at the key's place (captions let touches through).
    QWidget *shownPicture(const QString &id) const
    {
        // childAt skips hidden widgets and returns the topmost one. The up picture's geometry only
        // supplies the point, so it serves for both states.
        return keyboard->childAt(up(id)->geometry().center());
    }
    // A touch record at the middle of a key, or at a point of the keyboard.
    TouchInput touchAt(QPoint keyboardPoint, unsigned flags) const
    {
        const QPoint screen = keyboard->mapToGlobal(keyboardPoint);
        // Touch records count hundredths of a pixel, and the added 50 aims at the middle of the
        // pixel. The Q key's centre is 217, 177 on the keyboard; with the host at the origin that
        // is 435, 681 on the screen, sent as 43550, 68150.
        return {screen.x() * 100 + 50, screen.y() * 100 + 50, flags};
    }
    TouchInput touchKey(const QString &id, unsigned flags) const
    {
        return touchAt(up(id)->geometry().center(), flags);
    }

    // Must be declared before keyboard, whose initialiser takes its address. As the parent it also
    // deletes the keyboard.
    QWidget host;
    TKeybForm *keyboard = new TKeybForm(&host);
    QStringList keys;
};

TEST_F(KeybFormTest, FormAsDesigned)
{
    EXPECT_EQ(keyboard->size(), QSize(1450, 569));
    // The background is as large as the host and shifted back by the keyboard's own position: 218
    // - 218 = 0 and 504 - 504 = 0, so it lines up with the full screen.
    EXPECT_EQ(keyboard->ui->BckImage->geometry(), QRect(-218, -504, 1920, 1080));
    EXPECT_EQ(up(QStringLiteral("Q"))->geometry(), QRect(168, 128, 100, 100));
    EXPECT_EQ(up(QStringLiteral("Space"))->geometry(), QRect(376, 440, 530, 100));
    EXPECT_EQ(label(QStringLiteral("Q"))->text(), QStringLiteral("q"));
    formstest::saveScreenshot(QStringLiteral("keyboard"), {&host});
}

TEST_F(KeybFormTest, EachKeyPassesItsText)
{
    // The id names the controls and need not match the text: "10" passes "0" and "Dot" passes ".".
    // Keys that stand for an action pass a name starting with KE_.
    const std::pair<const char *, const char *> cases[] = {
        {"Q", "q"}, {"1", "1"}, {"10", "0"}, {"Dot", "."}, {"_", "_"}, {"Line", "-"}, {"Å", "å"},
        {"Back", "KE_Back"}, {"Tab", "KE_Tab"}, {"Enter", "KE_Enter"}, {"Space", "KE_Space"}};
    for (const auto &[id, text] : cases) {
        // Cleared for each key, so the one-entry comparison also proves that a click passes its
        // text once and not again on release.
        keys.clear();
        click(QString::fromUtf8(id));
        EXPECT_EQ(keys, QStringList{QString::fromUtf8(text)}) << id;
    }
}

TEST_F(KeybFormTest, KeyShowsDownFromPressToRelease)
{
    const QString id = QStringLiteral("Space");
    // Press and release are sent separately so the picture can be checked in between.
    QTest::mousePress(up(id), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(shownPicture(id), down(id));
    formstest::saveScreenshot(QStringLiteral("keyboard-space-down"), {&host});
    QTest::mouseRelease(up(id), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(shownPicture(id), up(id));
    EXPECT_EQ(keys, QStringList{QStringLiteral("KE_Space")});
}

TEST_F(KeybFormTest, CapsIsSentBeforeTheCaseChanges)
{
    QString captionDuringCallback;
    // Replaces the fixture's callback. It reads the Q caption while the Caps click is still being
    // handled; finding "q" there shows the text goes out before the captions change.
    keyboard->SetOnKey([&](const QString &key) {
        keys << key;
        captionDuringCallback = label(QStringLiteral("Q"))->text();
    });
    click(QStringLiteral("Caps"));
    EXPECT_EQ(captionDuringCallback, QStringLiteral("q"));
    click(QStringLiteral("Q"));
    click(QStringLiteral("Å"));
    click(QStringLiteral("1"));
    click(QStringLiteral("Dot"));
    // Caps affects the letters, the national Å included, but leaves the digit and the dot as they
    // were.
    EXPECT_EQ(keys, (QStringList{"KE_Caps", "Q", QStringLiteral("Å"), "1", "."}));
    formstest::saveScreenshot(QStringLiteral("keyboard-caps"), {&host});

    click(QStringLiteral("Caps"));
    for (const char *id : {"Q", "A", "Z", "Å", "Ö", "Ä"})
        EXPECT_TRUE(label(QString::fromUtf8(id))->text().isLower()) << id;
}

TEST_F(KeybFormTest, CapsStatePersistsAcrossLayouts)
{
    // Each code is paired with the caption expected on the key named Å; layout 5 puts ü there.
    const std::pair<int, const char *> layouts[] = {{1, "å"}, {3, "å"}, {5, "ü"}};
    click(QStringLiteral("Caps"));
    for (const auto &[code, first] : layouts) {
        SCOPED_TRACE(code);
        // Setting a layout writes the three national captions in lower case even while Caps is on,
        // whereas Q keeps its capital.
        keyboard->SetKeyboardLayout(code);
        EXPECT_EQ(label(QStringLiteral("Å"))->text(), QString::fromUtf8(first));
        EXPECT_EQ(label(QStringLiteral("Ö"))->text(), QStringLiteral("ö"));
        EXPECT_EQ(label(QStringLiteral("Ä"))->text(), QStringLiteral("ä"));
        EXPECT_EQ(label(QStringLiteral("Q"))->text(), QStringLiteral("Q"));
    }
    // This click turns Caps off: Q becomes "q" and the already small "ü" stays. The next one turns
    // it on again, and only then do the national captions follow as "Ü".
    click(QStringLiteral("Caps"));
    EXPECT_EQ(label(QStringLiteral("Q"))->text(), QStringLiteral("q"));
    EXPECT_EQ(label(QStringLiteral("Å"))->text(), QStringLiteral("ü"));
    click(QStringLiteral("Caps"));
    EXPECT_EQ(label(QStringLiteral("Å"))->text(), QStringLiteral("Ü"));
}

// Expected left edges, in keyboard pixels, of the keys that move with the layout. The o and ae
// values are compared only when national is true.
struct HomeRow
{
    int caps, a, l, enter, o, ae;
    bool national;
};

TEST_F(KeybFormTest, LayoutCodePlacesTheHomeRow)
{
    // Letters stand 104 apart, so L is eight steps from A: 150 + 832 = 982. Without the national
    // keys A starts at 208, L lands on 208 + 832 = 1040, and Enter follows one step later at 1144.
    const HomeRow withNational{0, 150, 982, 1290, 1088, 1192, true};
    const HomeRow withoutNational{56, 208, 1040, 1144, 1088, 1192, false};
    // The first codes alternate between the two rows, so keys must really move each time, and
    // national keys hidden by one layout must come back with the next.
    const std::pair<int, HomeRow> cases[] = {{4, withoutNational}, {1, withNational},  {6, withoutNational},
                                             {3, withNational},    {7, withoutNational}, {5, withNational},
                                             {8, withoutNational}, {9, withoutNational}, {10, withoutNational}};
    for (const auto &[code, row] : cases) {
        SCOPED_TRACE(code);
        keyboard->SetKeyboardLayout(code);
        const std::pair<const char *, int> lefts[] = {
            {"Caps", row.caps}, {"A", row.a}, {"S", row.a + 104}, {"L", row.l}, {"Enter", row.enter}};
        for (const auto &[id, left] : lefts) {
            EXPECT_EQ(up(id)->x(), left) << id;
            EXPECT_EQ(down(id)->x(), left) << id;
        }
        EXPECT_EQ(label(QStringLiteral("Caps"))->x(), row.caps);
        EXPECT_EQ(label(QStringLiteral("A"))->x(), row.a);
        for (const char *id : {"Å", "Ö", "Ä"}) {
            const QString key = QString::fromUtf8(id);
            EXPECT_EQ(up(key)->isVisible(), row.national) << id;
            // Both pictures of a national key count as visible at once. Stacking, not visibility,
            // decides which one is seen, so hiding such a key means hiding both along with the
            // caption.
            EXPECT_EQ(down(key)->isVisible(), row.national) << id;
            EXPECT_EQ(label(key)->isVisible(), row.national) << id;
        }
        if (row.national) {
            EXPECT_EQ(up(QStringLiteral("Ö"))->x(), row.o);
            EXPECT_EQ(label(QStringLiteral("Ä"))->x(), row.ae);
        }
    }
    formstest::saveScreenshot(QStringLiteral("keyboard-layout-4"), {&host});
}

TEST_F(KeybFormTest, OtherLayoutCodesChangeNothing)
{
    // Records one line per label. findChildren follows the child order, which raise() changes, so
    // a restacked picture would break the comparison too.
    const auto snapshot = [this] {
        QStringList state;
        for (auto *control : keyboard->findChildren<QLabel *>())
            state << QStringLiteral("%1 %2,%3 %4 %5")
                         .arg(control->objectName())
                         .arg(control->x())
                         .arg(control->y())
                         .arg(control->isVisible())
                         .arg(control->text());
        return state;
    };
    // Starts from a layout without national keys, so an unknown code falling back to one that has
    // them would show up. Code 2 is a gap between valid codes; 0 and 11 lie just outside them.
    keyboard->SetKeyboardLayout(4);
    const QStringList before = snapshot();
    for (int code : {0, 2, 11, -1})
        keyboard->SetKeyboardLayout(code);
    EXPECT_EQ(snapshot(), before);
}

// ---------------------------------------------------------------- touch

TEST_F(KeybFormTest, DownThenUpInOneMessagePressesOnly)
{
    // The release in the same message does not lift the key: W passes its text once and stays
    // down.
    keyboard->HandleTouch({touchKey(QStringLiteral("W"), TouchInput::TOUCHEVENTF_DOWN),
                           touchKey(QStringLiteral("W"), TouchInput::TOUCHEVENTF_UP)});
    EXPECT_EQ(keys, QStringList{QStringLiteral("w")});
    EXPECT_EQ(shownPicture(QStringLiteral("W")), down(QStringLiteral("W")));
}

TEST_F(KeybFormTest, UpThenDownReleasesThenPresses)
{
    keyboard->HandleTouch({touchKey(QStringLiteral("W"), TouchInput::TOUCHEVENTF_DOWN)});
    // The release lifts W, the move over E passes nothing, and the press adds the single "e".
    keyboard->HandleTouch({touchKey(QStringLiteral("W"), TouchInput::TOUCHEVENTF_UP),
                           touchKey(QStringLiteral("E"), TouchInput::TOUCHEVENTF_MOVE),
                           touchKey(QStringLiteral("E"), TouchInput::TOUCHEVENTF_DOWN)});
    EXPECT_EQ(keys, (QStringList{"w", "e"}));
    EXPECT_EQ(shownPicture(QStringLiteral("W")), up(QStringLiteral("W")));
    EXPECT_EQ(shownPicture(QStringLiteral("E")), down(QStringLiteral("E")));
}

TEST_F(KeybFormTest, TouchLiftedOverTheBackgroundLeavesTheKeyDown)
{
    keyboard->HandleTouch({touchKey(QStringLiteral("W"), TouchInput::TOUCHEVENTF_DOWN)});
    // The point 5, 5 is background. A release that hits no key restores nothing, so W keeps its
    // pressed look.
    keyboard->HandleTouch({touchAt(QPoint(5, 5), TouchInput::TOUCHEVENTF_UP)});
    EXPECT_EQ(shownPicture(QStringLiteral("W")), down(QStringLiteral("W")));
    EXPECT_EQ(keys, QStringList{QStringLiteral("w")});
}

TEST_F(KeybFormTest, TouchLiftedOverAnotherKeyRestoresTheKeyPressedLast)
{
    keyboard->HandleTouch({touchKey(QStringLiteral("W"), TouchInput::TOUCHEVENTF_DOWN)});
    // The release need not hit the pressed key: over E it lifts W, the key pressed last, and
    // passes no text for E.
    keyboard->HandleTouch({touchKey(QStringLiteral("E"), TouchInput::TOUCHEVENTF_UP)});
    EXPECT_EQ(shownPicture(QStringLiteral("W")), up(QStringLiteral("W")));
    EXPECT_EQ(keys, QStringList{QStringLiteral("w")});
}

TEST_F(KeybFormTest, TouchPointsAreTruncatedToWholePixels)
{
    // The "1" key's left edge; the pixel before it is background.
    const QPoint edge = keyboard->mapToGlobal(up(QStringLiteral("1"))->geometry().topLeft()) + QPoint(0, 50);
    // One hundredth short of the edge still belongs to the pixel before it. Rounding instead of
    // truncating would press the key here; likewise 12399 must give 123, not 124.
    keyboard->HandleTouch({{edge.x() * 100 - 1, edge.y() * 100, TouchInput::TOUCHEVENTF_DOWN}});
    EXPECT_TRUE(keys.isEmpty());
    keyboard->HandleTouch({{edge.x() * 100, edge.y() * 100, TouchInput::TOUCHEVENTF_DOWN}});
    EXPECT_EQ(keys, QStringList{QStringLiteral("1")});
    EXPECT_EQ((TouchInput{12399, 99, 0}.screenPoint()), QPoint(123, 0));
}

TEST_F(KeybFormTest, QtTouchPressesOnceWithoutASynthesisedClick)
{
    QPointingDevice *device = QTest::createTouchDevice();
    const QPoint key = up(QStringLiteral("K"))->geometry().center();
    // The temporary sends its touch when the statement ends, so press and release arrive as two
    // separate events.
    QTest::touchEvent(keyboard, device).press(0, key);
    EXPECT_EQ(shownPicture(QStringLiteral("K")), down(QStringLiteral("K")));
    QTest::touchEvent(keyboard, device).release(0, key);
    // Lets any mouse event made from the touch arrive before the texts are counted; a second "k"
    // would betray it.
    QCoreApplication::processEvents();
    EXPECT_EQ(keys, QStringList{QStringLiteral("k")});
    EXPECT_EQ(shownPicture(QStringLiteral("K")), up(QStringLiteral("K")));
}

}
