// Every row of the key table and of the language table reaches the places a
// setting lives: the first Kiosk.ini, the start-up globals and the staff dialog.
// A new setting added as a row is checked here without a new test.

#include "PreferencesFixture.h"

#include "platform/PasswordHash.h"
#include "settings/KioskSettings.h"
#include "settings/LanguageTable.h"
#include "settings/SettingKeys.h"

#include <QGroupBox>
#include <QRadioButton>

#include <functional>
#include <map>
#include <set>
#include <type_traits>
#include <variant>

namespace {

using kiosk::DialogControl;
using kiosk::SettingKey;
using settingstest::PreferencesFixture;

// Section and key together, as in "Kiosk/Address". It names a row in failure messages and is the
// key of the hash cache in otherValue.
QString name(const SettingKey &row)
{
    return QString("%1/%2").arg(row.section, row.key);
}

// Either side is enough, as a row may have a global without a control or a control without a
// global.
bool isFlag(const SettingKey &row)
{
    return std::holds_alternative<bool *>(row.global) || row.dialog.control == DialogControl::CheckBox;
}

bool isText(const SettingKey &row)
{
    return std::holds_alternative<QString *>(row.global) || row.dialog.control == DialogControl::TextEdit;
}

// A value unlike the given one. Texts are password hashes, one per key (they
// are salted): any text key takes one, and the staff password nothing else.
QString otherValue(const SettingKey &row, const QString &value)
{
    // A salted hash comes out different at each call. The tests work a row's value out once for
    // the file and again for the comparison, so the first hash of a key is kept for the whole run.
    static std::map<QString, QString> hashes;
    if (isText(row)) {
        // The entry is made with an empty text, and made is true only the first time, so each key
        // is hashed once.
        auto [hash, made] = hashes.try_emplace(name(row));
        if (made)
            hash->second = kiosk::PasswordHash::Make(row.key, 1000);
        return hash->second;
    }
    // Texts were dealt with above. A flag flips: "0" gives "1", anything else gives "0".
    if (isFlag(row))
        return value == "0" ? "1" : "0";
    // A number goes up by one, so "10" gives "11". For a radio group the value is a button's
    // index, so the group needs another button after the one of its missing value.
    return QString::number(value.toInt() + 1);
}

// Null, not just empty, for a row without a start-up default: iniWith then leaves the key out.
QString otherThanStartUp(const SettingKey &row)
{
    return row.startUpDefault ? otherValue(row, row.startUpDefault) : QString();
}

// The counterpart for the dialog: differs from what the control shows when the key is missing, and
// is null for rows without a control.
QString otherThanDialog(const SettingKey &row)
{
    return row.dialog.control != DialogControl::None ? otherValue(row, row.dialog.missingValue) : QString();
}

// The global as Kiosk.ini would hold it.
QString globalText(const SettingKey &row)
{
    return std::visit(
        [](auto global) -> QString {
            using Global = decltype(global);
            // The branch is chosen at compile time for each pointer type, as a row without a
            // global has nothing to dereference. Flags go through int and so read "1" or "0", as
            // in the file.
            if constexpr (std::is_same_v<Global, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<Global, QString *>)
                return *global;
            else
                return QString::number(int(*global));
        },
        row.global);
}

// The reverse of globalText. Rows without a global are passed over, so callers need not check, and
// a flag becomes true for any number but 0.
void setGlobal(const SettingKey &row, const QString &value)
{
    std::visit(
        [&value](auto global) {
            using Global = decltype(global);
            if constexpr (std::is_same_v<Global, QString *>)
                *global = value;
            else if constexpr (std::is_pointer_v<Global>)
                *global = std::remove_pointer_t<Global>(value.toInt());
        },
        row.global);
}

bool readAtStartUp(const SettingKey &row)
{
    return !std::holds_alternative<std::monostate>(row.global);
}

struct StoredValue
{
    QString section;
    QString key;
    QString value;
};

// Kiosk.ini with the given values and, for every row the function gives one
// for, that value; one block per section, as only the first block counts.
QByteArray iniWith(std::vector<StoredValue> values, const std::function<QString(const SettingKey &)> &valueOf)
{
    for (const SettingKey &row : kiosk::SettingKeys()) {
        const QString value = valueOf(row);
        // Null means no line at all, while an empty text would still be written as "key=".
        if (!value.isNull())
            values.push_back({row.section, row.key, value});
    }
    // Sections keep the order in which they first appear. A Kiosk value given by the caller and
    // the Kiosk rows of the table thus end up in the same block.
    QStringList sections;
    for (const StoredValue &stored : values) {
        if (!sections.contains(stored.section))
            sections << stored.section;
    }
    QByteArray text;
    for (const QString &section : sections) {
        text += "[" + section.toUtf8() + "]\n";
        for (const StoredValue &stored : values) {
            if (stored.section == section)
                text += (stored.key + "=" + stored.value + "\n").toUtf8();
        }
    }
    return text;
}

// Lets a QString be compared by content with the table's C strings, and makes failures readable.
std::string text(const QString &value)
{
    return value.toStdString();
}

class SettingKeysTest : public PreferencesFixture
{
protected:
    // The file must be in place first, as Load reads it into the globals and may add to it.
    void load(const QByteArray &content)
    {
        writeIni(content);
        kiosk::KioskSettings::Load();
    }

    // What the dialog's control of a row shows, as Kiosk.ini would hold it.
    static QString shown(const QWidget *dialog, const SettingKey &row)
    {
        const QWidget *control = dialog->findChild<QWidget *>(row.dialog.name);
        // A text no row expects, so a wrong name in the table fails the comparison instead of
        // ending in a null pointer.
        if (!control)
            return "no control";
        // The casts below go by the row's control kind alone, so it must agree with the widget's
        // class in the form.
        switch (row.dialog.control) {
        case DialogControl::CheckBox:
            return static_cast<const QCheckBox *>(control)->isChecked() ? "1" : "0";
        case DialogControl::RadioGroup: {
            // The stored number is the position among the group's direct radio buttons: with the
            // third one checked the result is "2". With none checked it is "-1".
            const auto items = control->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
            for (int i = 0; i < items.size(); ++i) {
                if (items[i]->isChecked())
                    return QString::number(i);
            }
            return "-1";
        }
        default:
            return static_cast<const QLineEdit *>(control)->text();
        }
    }
};

TEST_F(SettingKeysTest, EveryRowIsOneKeyThatSomeoneReads)
{
    std::set<QString> seen;
    for (const SettingKey &row : kiosk::SettingKeys()) {
        // Lower case, so two rows that differ only in case count as the same key.
        EXPECT_TRUE(seen.insert(name(row).toLower()).second) << "twice: " << name(row).toStdString();
        const bool inDialog = row.dialog.control != DialogControl::None;
        EXPECT_TRUE(readAtStartUp(row) || row.firstFileDefault || inDialog) << name(row).toStdString();
        // This and the next two checks tie the columns together: a global goes with a start-up
        // default, a control with a name and a missing value, and only a row with both a control
        // and a global can be applied at once. The helpers above rely on these pairs.
        EXPECT_EQ(readAtStartUp(row), row.startUpDefault != nullptr) << name(row).toStdString();
        EXPECT_EQ(inDialog, row.dialog.name && row.dialog.missingValue) << name(row).toStdString();
        EXPECT_TRUE(!row.dialog.appliedAtOnce || (inDialog && readAtStartUp(row))) << name(row).toStdString();
    }
}

TEST_F(SettingKeysTest, FirstFileHoldsExactlyTheRowsWithAFirstFileDefault)
{
    // Loading an empty Kiosk.ini makes Load fill in the first file's values.
    load("");
    const kiosk::IniFile file = ini();
    for (const SettingKey &row : kiosk::SettingKeys()) {
        if (row.firstFileDefault) {
            // The fallback tells a key that was not written from one written with another value.
            EXPECT_EQ(text(file.readString(row.section, row.key, "missing")), row.firstFileDefault)
                << name(row).toStdString();
        } else {
            EXPECT_FALSE(file.valueExists(row.section, row.key)) << name(row).toStdString();
        }
    }
}

TEST_F(SettingKeysTest, StartUpReadsEveryRowIntoItsGlobal)
{
    kiosk::ResetGlobalSettings();
    for (const SettingKey &row : kiosk::SettingKeys()) {
        if (readAtStartUp(row)) {
            EXPECT_EQ(text(globalText(row)), row.startUpDefault) << "before any file: " << name(row).toStdString();
        }
    }

    // Each value differs from its default, so a row that is not read at all shows as well.
    load(iniWith({{"Kiosk", "AutoWrite", "0"}}, otherThanStartUp));
    for (const SettingKey &row : kiosk::SettingKeys()) {
        if (readAtStartUp(row)) {
            EXPECT_EQ(text(globalText(row)), text(otherThanStartUp(row))) << "stored: " << name(row).toStdString();
        }
    }

    // The globals still hold the values of the load before, so this shows that a missing key puts
    // the default back and does not leave the old value.
    load("[Kiosk]\nAutoWrite=0\n");
    for (const SettingKey &row : kiosk::SettingKeys()) {
        if (readAtStartUp(row)) {
            EXPECT_EQ(text(globalText(row)), row.startUpDefault) << "missing: " << name(row).toStdString();
        }
    }
}

TEST_F(SettingKeysTest, DialogShowsSavesAndAppliesEveryRow)
{
    const std::vector<StoredValue> head = {{"Kiosk", "Address", "srv"}, {"Flags", "Finland", "1"}};
    // A null for every row leaves only the head in the file, so each control has to fall back on
    // its missing value.
    writeIni(iniWith(head, [](const SettingKey &) { return QString(); }));
    {
        const auto dialog = openDialog();
        for (const SettingKey &row : kiosk::SettingKeys()) {
            if (row.dialog.control != DialogControl::None) {
                EXPECT_EQ(text(shown(dialog.get(), row)), row.dialog.missingValue)
                    << "missing: " << name(row).toStdString();
            }
        }
    }

    writeIni(iniWith(head, otherThanDialog));
    const auto dialog = openDialog();
    for (const SettingKey &row : kiosk::SettingKeys()) {
        if (row.dialog.control != DialogControl::None) {
            EXPECT_EQ(text(shown(dialog.get(), row)), text(otherThanDialog(row)))
                << "stored: " << name(row).toStdString();
        }
    }
    // Globals unlike what the dialog shows: the save must set those it applies
    // at once and leave the others.
    const auto untouched = [](const SettingKey &row) {
        // Two steps from the missing value: with a missing value of 3 the dialog shows 4 and the
        // global gets 5. A text needs a fixed word, as otherValue would return the very hash the
        // dialog shows.
        return isText(row) ? QString("untouched") : otherValue(row, otherThanDialog(row));
    };
    for (const SettingKey &row : kiosk::SettingKeys()) {
        if (row.dialog.control != DialogControl::None)
            setGlobal(row, untouched(row));
    }
    save(dialog.get());
    // Stops here if the save reported something, as the comparisons below would then fail for many
    // rows at once.
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    const kiosk::IniFile saved = ini();
    for (const SettingKey &row : kiosk::SettingKeys()) {
        if (row.dialog.control == DialogControl::None)
            continue;
        EXPECT_EQ(text(saved.readString(row.section, row.key, "missing")), text(otherThanDialog(row)))
            << "saved: " << name(row).toStdString();
        if (readAtStartUp(row)) {
            // Rows applied at once must now hold the dialog's value, the others still the one set
            // just before the save.
            EXPECT_EQ(text(globalText(row)), text(row.dialog.appliedAtOnce ? otherThanDialog(row) : untouched(row)))
                << "applied: " << name(row).toStdString();
        }
    }
}

// Every other language switched on, so that a key read into a neighbour's
// switch or box shows.
TEST_F(SettingKeysTest, EveryLanguageReachesItsSwitchAndItsBox)
{
    QByteArray flags = "[Kiosk]\nAddress=srv\nAutoWrite=0\n[Flags]\n";
    QStringList files;
    int index = 0;
    for (const kiosk::Language &language : kiosk::Languages()) {
        // Values go by position: 0 for the first language, 1 for the second, 0 for the third. The
        // loop at the end counts the same way, so both must walk the table in the same order.
        flags += QString("%1=%2\n").arg(language.flagKey).arg(index++ % 2).toUtf8();
        if (language.file)
            files << language.file;
    }
    addLanguageFiles(files);

    kiosk::ResetGlobalSettings();
    for (const kiosk::Language &language : kiosk::Languages()) {
        // A language may have no switch of its own. Only its box in the dialog is checked then.
        if (language.flagSwitch) {
            EXPECT_EQ(*language.flagSwitch, language.offeredAtFirst) << language.flagKey;
        }
    }
    load(flags);
    const auto dialog = openDialog();
    index = 0;
    for (const kiosk::Language &language : kiosk::Languages()) {
        const bool on = index++ % 2 == 1;
        if (language.flagSwitch) {
            EXPECT_EQ(*language.flagSwitch, on) << "start-up: " << language.flagKey;
        }
        EXPECT_EQ(box(dialog.get(), language.checkBox)->isChecked(), on) << "dialog: " << language.flagKey;
    }
}

}
