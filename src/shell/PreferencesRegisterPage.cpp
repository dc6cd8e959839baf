/*
 * Offers the training templates in a combo box and selects the one whose id the ini file holds.
 * Each item carries its template's id as data, which SelectTemplateById matches and Write stores,
 * so gTrainingTemplates must be filled before Read runs.
 */
#include "PreferencesRegisterPage.h"

#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "ui_TFrmPreferneces.h"

namespace kiosk {

void PreferencesRegisterPage::Read(const IniFile &ini)
{
    for (const auto &trainingTemplate : gTrainingTemplates)
        ui.cmbBoxTrainingsTemplates->addItem(trainingTemplate->GetName(), trainingTemplate->GetId());
    // The first item added to an empty box becomes current; without this, an id that matches no
    // template would leave that item selected for Write to store.
    ui.cmbBoxTrainingsTemplates->setCurrentIndex(-1);
    gTrainingTemplatesID = ini.readInteger(QStringLiteral("Settings"), QStringLiteral("TrainingTemplatesID"), 0);
    SelectTemplateById();
}

void PreferencesRegisterPage::SelectTemplateById() const
{
    // Every match is selected in turn, so of two templates with the id the later one stays.
    for (int i = 0; i < ui.cmbBoxTrainingsTemplates->count(); ++i) {
        if (ui.cmbBoxTrainingsTemplates->itemData(i).toInt() == gTrainingTemplatesID)
            ui.cmbBoxTrainingsTemplates->setCurrentIndex(i);
    }
}

void PreferencesRegisterPage::Write(QList<IniFile::IniValue> &values) const
{
    if (ui.cmbBoxTrainingsTemplates->currentIndex() >= 0)
        values.append({QStringLiteral("Settings"), QStringLiteral("TrainingTemplatesID"),
                       QString::number(ui.cmbBoxTrainingsTemplates->currentData().toInt())});
}

}
