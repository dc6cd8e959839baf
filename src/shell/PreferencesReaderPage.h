#pragma once

#include "platform/IniFile.h"

#include <QList>

namespace Ui {
class FrmPreferneces;
}

namespace kiosk {

// The settings dialog's card-reader page: the PC/SC reader the kiosk uses.
class PreferencesReaderPage
{
public:
    explicit PreferencesReaderPage(Ui::FrmPreferneces &ui);

    void Read(const IniFile &ini) const;
    // Lists the readers PC/SC knows and selects the stored or a preferred one;
    // with PC/SC failing the list stays as it was.
    void ListAndPreselect() const;
    void Write(QList<IniFile::IniValue> &values) const;
    void Apply() const;

private:
    Ui::FrmPreferneces &ui;

    bool ListSmartCardReaders() const;
    void PreselectReader() const;
};

}
