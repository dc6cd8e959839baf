#pragma once

#include "PreferencesPage.h"

#include <QString>

#include <optional>

class QCheckBox;

namespace kiosk {

struct Language;

// The settings dialog's page of language flags: which flags the login screen
// offers, and the kiosk's language when exactly one is chosen.
class PreferencesLanguagePage : public PreferencesPage
{
public:
    explicit PreferencesLanguagePage(Ui::FrmPreferneces &ui);

    // A flag without its language file is unchecked and cannot be checked.
    void Read(const IniFile &ini) override;
    bool AnyChosen() const;
    void Write(QList<IniFile::IniValue> &values) const override;
    void Apply() const override;

private:

    QCheckBox *boxOf(const Language &language) const;
    // The language file when exactly one language is chosen.
    std::optional<QString> chosenFile() const;
};

}
