#pragma once

#include "platform/IniFile.h"

#include <QList>
#include <QObject>

class QLineEdit;

namespace Ui {
class FrmPreferneces;
}

namespace kiosk {

// The settings dialog's page of home-screen looks: the time-out box, the logo
// pictures and the two sets of result colours.
class PreferencesCustomizePage : public QObject
{
public:
    PreferencesCustomizePage(Ui::FrmPreferneces &ui, QWidget &dialog);

    void Read(const IniFile &ini) const;
    // An empty time-out counts as none.
    void FillEmptyTimeOut() const;
    void Write(QList<IniFile::IniValue> &values) const;
    void Apply() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::FrmPreferneces &ui;
    QWidget &m_dialog;

    void ShowColourSamples() const;
    void ChkTimeOutClick() const;
    void chkBoxUseLogoClick() const;
    void AddPicturePath(QLineEdit *edit) const;
};

}
