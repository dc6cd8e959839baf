#pragma once

#include "platform/IniFile.h"

#include <QList>

namespace Ui {
class FrmPreferneces;
}

namespace kiosk {

// One part of the staff settings dialog: what it shows from Kiosk.ini when
// the dialog opens, what it adds to the save's one rewrite of the file, and
// the globals it sets at once after that save.
class PreferencesPage
{
public:
    explicit PreferencesPage(Ui::FrmPreferneces &form)
        : ui(form)
    {
    }
    virtual ~PreferencesPage() = default;

    virtual void Read(const IniFile &ini) = 0;
    virtual void Write(QList<IniFile::IniValue> &values) const = 0;
    virtual void Apply() const {}

protected:
    Ui::FrmPreferneces &ui;
};

}
