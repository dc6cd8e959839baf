#pragma once

#include "PreferencesPage.h"

namespace kiosk {

// The settings dialog's card-reader page: the PC/SC reader the kiosk uses.
class PreferencesReaderPage : public PreferencesPage
{
public:
    using PreferencesPage::PreferencesPage;

    void Read(const IniFile &ini) override;
    // Lists the readers PC/SC knows and selects the stored or a preferred one;
    // with PC/SC failing the list stays as it was.
    void ListAndPreselect() const;
    void Write(QList<IniFile::IniValue> &values) const override;
    void Apply() const override;

private:

    bool ListSmartCardReaders() const;
    void PreselectReader() const;
};

}
