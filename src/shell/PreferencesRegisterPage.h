#pragma once

#include "platform/IniFile.h"

#include <QList>

namespace Ui {
class FrmPreferneces;
}

namespace kiosk {

// The settings dialog's sign-up page: the training template new members get.
class PreferencesRegisterPage
{
public:
    explicit PreferencesRegisterPage(Ui::FrmPreferneces &ui);

    void Read(const IniFile &ini) const;
    // Nothing selected keeps the stored template.
    void Write(QList<IniFile::IniValue> &values) const;

private:
    Ui::FrmPreferneces &ui;

    void SelectTemplateById() const;
};

}
