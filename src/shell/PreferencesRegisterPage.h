#pragma once

#include "PreferencesPage.h"

namespace kiosk {

// The settings dialog's sign-up page: the training template new members get.
class PreferencesRegisterPage : public PreferencesPage
{
public:
    using PreferencesPage::PreferencesPage;

    void Read(const IniFile &ini) override;
    // Nothing selected keeps the stored template.
    void Write(QList<IniFile::IniValue> &values) const override;

private:

    void SelectTemplateById() const;
};

}
