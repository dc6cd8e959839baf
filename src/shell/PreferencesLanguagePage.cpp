/*
 * Ties each language's check box to its flag in the file and derives the kiosk's language from the
 * ticked boxes. The constructor links boxes that share a language file, and Read ticks the stored
 * flags and then disables those whose file is absent. Write and Apply both ask chosenFile, so the
 * stored and the running language change only when exactly one language with a file is ticked.
 */
#include "PreferencesLanguagePage.h"

#include "settings/Globals.h"
#include "settings/LanguageTable.h"
#include "settings/SettingKeys.h"
#include "platform/Folders.h"
#include "platform/widgets/FontFallbacks.h"
#include "ui_TFrmPreferneces.h"

#include <QFileInfo>

namespace kiosk {

namespace {

const QString kFlagsSection = QStringLiteral("Flags");

// Hong Kong has no file: its box is shown as stored and never written.
bool hasFile(const Language &language)
{
    return language.file != nullptr;
}

}

PreferencesLanguagePage::PreferencesLanguagePage(Ui::FrmPreferneces &form)
    : PreferencesPage(form)
{
    // Languages with one file (England and the USA share English.xml): one box at a time.
    for (const Language &language : Languages()) {
        // The loops meet each pair in both orders, so either box clears the other. The clearing
        // sends toggled(false), which the handler ignores, and so the signals do not go round in
        // circles.
        for (const Language &other : Languages()) {
            if (&other == &language || !hasFile(language) || !hasFile(other)
                || qstrcmp(language.file, other.file) != 0)
                continue;
            QCheckBox *otherBox = boxOf(other);
            QObject::connect(boxOf(language), &QCheckBox::toggled, otherBox, [otherBox](bool on) {
                if (on)
                    otherBox->setChecked(false);
            });
        }
    }
}

// Each table row needs its box under this name in the form, because the callers use the result
// directly.
QCheckBox *PreferencesLanguagePage::boxOf(const Language &language) const
{
    return ui.Languages->findChild<QCheckBox *>(SettingText(language.checkBox));
}

void PreferencesLanguagePage::Read(const IniFile &ini)
{
    // If the file stores 1 for two languages with a shared file, the later one in the table stays
    // ticked, since ticking it clears the earlier.
    for (const Language &language : Languages())
        boxOf(language)->setChecked(ini.readBool(kFlagsSection, SettingText(language.flagKey), false));
    const QString folder = Folders::programFolder() + QStringLiteral("/Languages");
    for (const Language &language : Languages()) {
        // The name is looked up without regard to case, so a file spelt differently from the table
        // still counts.
        if (!hasFile(language)
            || QFileInfo::exists(Folders::findCaseInsensitive(folder, SettingText(language.file))))
            continue;
        QCheckBox *box = boxOf(language);
        box->setChecked(false);
        box->setEnabled(false);
    }
}

bool PreferencesLanguagePage::AnyChosen() const
{
    for (const Language &language : Languages()) {
        if (hasFile(language) && boxOf(language)->isChecked())
            return true;
    }
    return false;
}

std::optional<QString> PreferencesLanguagePage::chosenFile() const
{
    std::optional<QString> file;
    int checked = 0;
    for (const Language &language : Languages()) {
        if (hasFile(language) && boxOf(language)->isChecked()) {
            ++checked;
            file = SettingText(language.file);
        }
    }
    // Two ticked boxes give a count of 2 and no file, although the variable then holds the later
    // name.
    return checked == 1 ? file : std::nullopt;
}

void PreferencesLanguagePage::Write(QList<IniFile::IniValue> &values) const
{
    for (const Language &language : Languages()) {
        if (hasFile(language))
            values.append({kFlagsSection, SettingText(language.flagKey),
                           QString::number(boxOf(language)->isChecked() ? 1 : 0)});
    }
    // With none or several chosen, no Language entry is added to the save.
    if (const std::optional<QString> file = chosenFile())
        values.append({QStringLiteral("Settings"), QStringLiteral("Language"), *file});
}

void PreferencesLanguagePage::Apply() const
{
    for (const Language &language : Languages()) {
        // A language without a switch has no global to set.
        if (language.flagSwitch)
            *language.flagSwitch = boxOf(language)->isChecked();
    }
    if (const std::optional<QString> file = chosenFile()) {
        gLanguageFile = *file;
        // The screens read the language from here on; their Han characters
        // must take its shapes now, not at the next start.
        InstallFontFallbacks(*file);
    }
}

}
