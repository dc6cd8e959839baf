/*
 * Limits the five feeling edits to digits and shows five stars as large text in a label, so no
 * picture file is needed.
 */
#include "PreferencesLoadQuestionsPage.h"

#include "PreferencesFields.h"
#include "ui_TFrmPreferneces.h"

namespace kiosk {

void SetUpLoadQuestionsPage(Ui::FrmPreferneces &ui)
{
    for (QLineEdit *edit : {ui.txtFeeling1, ui.txtFeeling2, ui.txtFeeling3, ui.txtFeeling4, ui.txtFeeling5})
        AcceptDigitsOnly(edit);
    ui.Image9->setText(QStringLiteral("\u2605\u2605\u2605\u2605\u2605"));
    ui.Image9->setStyleSheet(QStringLiteral("font-size: 56px; color: #e0a000;"));
}

}
