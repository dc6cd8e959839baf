#pragma once

#include "platform/IniFile.h"

#include <QList>
#include <QString>

#include <optional>

class QCheckBox;

namespace Ui {
class FrmPreferneces;
}

namespace kiosk {

struct Language;

// The settings dialog's page of language flags: which flags the login screen
// offers, and the kiosk's language when exactly one is chosen.
class PreferencesLanguagePage
{
public:
    explicit PreferencesLanguagePage(Ui::FrmPreferneces &ui);

    // A flag without its language file is unchecked and cannot be checked.
    void Read(const IniFile &ini) const;
    bool AnyChosen() const;
    void Write(QList<IniFile::IniValue> &values) const;
    void Apply() const;

private:
    Ui::FrmPreferneces &ui;

    QCheckBox *boxOf(const Language &language) const;
    // The language file when exactly one language is chosen.
    std::optional<QString> chosenFile() const;
};

}
