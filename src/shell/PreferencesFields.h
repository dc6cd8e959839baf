#pragma once

#include "PreferencesPage.h"

#include <vector>

class QLineEdit;
class QWidget;

namespace kiosk {

struct SettingKey;

// The staff settings dialog's controls that each show one key of the key
// table as it stands: a check box, a number or text edit, a radio group.
// A new key needs its row and its control in the form, nothing here.
class PreferencesFields : public PreferencesPage
{
public:
    explicit PreferencesFields(Ui::FrmPreferneces &ui);

    void Read(const IniFile &ini) override;
    // The first number edit whose text is not a whole number.
    QLineEdit *FirstNonNumber() const;
    void Write(QList<IniFile::IniValue> &values) const override;
    // Sets the globals that take effect before Kiosk.ini is read again.
    void Apply() const override;

private:
    struct Bound
    {
        const SettingKey *row;
        QWidget *control;
    };

    std::vector<Bound> m_fields;
};

// Lets the edit take digits only, as typed or pasted.
void AcceptDigitsOnly(QLineEdit *edit);

}
