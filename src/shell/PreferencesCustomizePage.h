#pragma once

#include "PreferencesPage.h"

#include <QObject>

class QLineEdit;

namespace kiosk {

// The settings dialog's page of home-screen looks: the time-out box, the logo
// pictures and the two sets of result colours.
class PreferencesCustomizePage : public QObject, public PreferencesPage
{
public:
    explicit PreferencesCustomizePage(Ui::FrmPreferneces &ui);

    void Read(const IniFile &ini) override;
    // An empty time-out counts as none.
    void FillEmptyTimeOut() const;
    void Write(QList<IniFile::IniValue> &values) const override;
    void Apply() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    void ShowColourSamples() const;
    void ChkTimeOutClick() const;
    void chkBoxUseLogoClick() const;
    void AddPicturePath(QLineEdit *edit) const;
};

}
