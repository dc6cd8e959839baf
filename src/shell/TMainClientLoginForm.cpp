#include "TMainClientLoginForm.h"

#include "TFrmPreferneces.h"
#include "core/Globals.h"
#include "core/KioskSettings.h"
#include "core/TextCtrl.h"
#include "ui_TMainClientLoginForm.h"

#include <QCloseEvent>

TMainClientLoginForm *MainClientLoginForm = nullptr;

TMainClientLoginForm::TMainClientLoginForm(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::MainClientLoginForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    LoadSettings();
    gAlternativeServerUsable =
        !gSecondaryAddress.isEmpty() && !gSecondaryUsername.isEmpty() && !gSecondaryPassword.isEmpty();
    ApplyTranslations();
    LayoutFlags();
}

TMainClientLoginForm::~TMainClientLoginForm() = default;

void TMainClientLoginForm::LoadSettings()
{
    kiosk::KioskSettings::Load();
}

void TMainClientLoginForm::WriteDefaultSettings()
{
    kiosk::KioskSettings::WriteDefaults();
}

void TMainClientLoginForm::ShowSettingsDialog()
{
    TFrmPreferneces dialog;
    dialog.exec();
}

void TMainClientLoginForm::LayoutFlags()
{
}

void TMainClientLoginForm::ApplyTranslations()
{
    const QString section = objectName();
    for (QLabel *label : {ui->lblMember, ui->lblUsername, ui->lblPassword, ui->lblLogin})
        label->setText(TextCtrl::Text(section, label->objectName()));
}

void TMainClientLoginForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}
