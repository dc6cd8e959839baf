/*
 * Moves settings between the key table's rows and the dialog controls named in them. The
 * constructor finds each row's control, checks its class and keeps the fitting pairs in reading
 * order; Read, Write and Apply then walk that list. The helpers choose the conversion by the row's
 * kind and cast without a further check, relying on the constructor's. FirstNonNumber has to
 * return null before Write or Apply runs, since both turn number edits into numbers without
 * testing them.
 */
#include "PreferencesFields.h"

#include "settings/SettingKeys.h"
#include "platform/Format.h"
#include "ui_TFrmPreferneces.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <type_traits>
#include <variant>

namespace kiosk {

namespace {

// A button's place in this list is the number the file stores, so rearranging the group's buttons
// in the form changes what saved values mean.
QList<QRadioButton *> radioItems(const QWidget *group)
{
    return group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

// The index of the selected item; -1: none.
int selectedItem(const QWidget *group)
{
    const QList<QRadioButton *> buttons = radioItems(group);
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked())
            return i;
    }
    return -1;
}

void selectItem(const QWidget *group, int index)
{
    const QList<QRadioButton *> buttons = radioItems(group);
    // An index outside the group, such as the -1 stored for no selection, leaves the buttons as
    // they are.
    if (index >= 0 && index < buttons.size())
        buttons[index]->setChecked(true);
}

DialogControl kindOf(const SettingKey &row)
{
    return row.dialog.control;
}

QString sectionOf(const SettingKey &row)
{
    return SettingText(row.section);
}

QString keyOf(const SettingKey &row)
{
    return SettingText(row.key);
}

// The value as the file stores it.
QString shownValue(const SettingKey &row, const QWidget *control)
{
    switch (kindOf(row)) {
    case DialogControl::CheckBox:
        return QString::number(static_cast<const QCheckBox *>(control)->isChecked() ? 1 : 0);
    case DialogControl::RadioGroup:
        return QString::number(selectedItem(control));
    case DialogControl::NumberEdit:
        // The text must parse here, because the result is dereferenced untested; FirstNonNumber
        // finds the edits that would break this.
        return QString::number(*ParseInt(static_cast<const QLineEdit *>(control)->text()));
    default:
        return static_cast<const QLineEdit *>(control)->text();
    }
}

void showStored(const IniFile &ini, const SettingKey &row, QWidget *control)
{
    // The table keeps the value for an absent key as text, so the numeric kinds convert it first;
    // a check box starts ticked when that number is not 0.
    const char *missing = row.dialog.missingValue;
    switch (kindOf(row)) {
    case DialogControl::CheckBox:
        static_cast<QCheckBox *>(control)->setChecked(
            ini.readBool(sectionOf(row), keyOf(row), SettingNumber(missing) != 0));
        break;
    case DialogControl::RadioGroup:
        selectItem(control, ini.readInteger(sectionOf(row), keyOf(row), SettingNumber(missing)));
        break;
    case DialogControl::NumberEdit:
        static_cast<QLineEdit *>(control)->setText(
            QString::number(ini.readInteger(sectionOf(row), keyOf(row), SettingNumber(missing))));
        break;
    default:
        static_cast<QLineEdit *>(control)->setText(ini.readString(sectionOf(row), keyOf(row), SettingText(missing)));
        break;
    }
}

// The control by its name, when it is of the kind the row says.
QWidget *controlOf(const QWidget &dialog, const SettingKey &row)
{
    // An unknown name and a control of the wrong class both end as null, since qobject_cast passes
    // null through.
    QWidget *control = dialog.findChild<QWidget *>(SettingText(row.dialog.name));
    switch (kindOf(row)) {
    case DialogControl::CheckBox:
        return qobject_cast<QCheckBox *>(control);
    case DialogControl::RadioGroup:
        return qobject_cast<QGroupBox *>(control);
    default:
        return qobject_cast<QLineEdit *>(control);
    }
}

void applyToGlobal(const SettingKey &row, const QWidget *control)
{
    const QString value = shownValue(row, control);
    // The type of the row's global picks the conversion: the text "1" sets a bool to true and an
    // int to 1. Other pointer types, enums included, are cast from the whole number, and a row
    // whose alternative is no pointer changes nothing.
    std::visit(
        [&value](auto global) {
            using Global = decltype(global);
            if constexpr (std::is_same_v<Global, QString *>)
                *global = value;
            else if constexpr (std::is_same_v<Global, bool *>)
                *global = value != QStringLiteral("0");
            else if constexpr (std::is_pointer_v<Global>)
                *global = static_cast<std::remove_pointer_t<Global>>(value.toInt());
        },
        row.global);
}

// Check boxes first: their handlers may reset the number edits.
constexpr DialogControl kReadingOrder[] = {DialogControl::CheckBox, DialogControl::RadioGroup,
                                           DialogControl::NumberEdit, DialogControl::TextEdit};

}

// Every page of the form lies in its page control.
PreferencesFields::PreferencesFields(Ui::FrmPreferneces &form)
    : PreferencesPage(form)
{
    // Going through the table once per kind puts m_fields in reading order, with rows of one kind
    // in table order.
    for (DialogControl kind : kReadingOrder) {
        for (const SettingKey &row : SettingKeys()) {
            if (kindOf(row) != kind)
                continue;
            // The row's address is kept, so the table must outlive this object. A row without a
            // fitting control is left out: its key is neither shown nor saved.
            if (QWidget *control = controlOf(*ui.PageControl1, row))
                m_fields.push_back({&row, control});
            else
                qWarning("Settings dialog: no fitting control %s for key %s", row.dialog.name, row.key);
        }
    }
}

void PreferencesFields::Read(const IniFile &ini)
{
    // Numbers come after the check boxes, so a stored time-out of 30 replaces the 0 that a box's
    // handler may just have set.
    for (const Bound &field : m_fields)
        showStored(ini, *field.row, field.control);
}

QLineEdit *PreferencesFields::FirstNonNumber() const
{
    for (const Bound &field : m_fields) {
        if (kindOf(*field.row) != DialogControl::NumberEdit)
            continue;
        auto *edit = static_cast<QLineEdit *>(field.control);
        if (!ParseInt(edit->text()))
            return edit;
    }
    return nullptr;
}

void PreferencesFields::Write(QList<IniFile::IniValue> &values) const
{
    for (const Bound &field : m_fields)
        values.append({sectionOf(*field.row), keyOf(*field.row), shownValue(*field.row, field.control)});
}

void PreferencesFields::Apply() const
{
    for (const Bound &field : m_fields) {
        if (field.row->dialog.appliedAtOnce)
            applyToGlobal(*field.row, field.control);
    }
}

void AcceptDigitsOnly(QLineEdit *edit)
{
    // The pattern also accepts an empty text, so this alone does not guarantee a number. The edit
    // is the validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

}
