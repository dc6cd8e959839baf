/*
 * Reads the stored card reader from the ini file, fills the combo box with the readers PC/SC
 * reports and carries the choice back. Read must come before ListAndPreselect, because gReaderName
 * decides the preselection. Write and Apply then go by the box's selection, so an index of -1
 * means that nothing new was chosen.
 */
#include "PreferencesReaderPage.h"

#include "card/PcscApi.h"
#include "settings/Globals.h"
#include "ui_TFrmPreferneces.h"

#include <algorithm>

namespace kiosk {

namespace {

// Readers proposed when none is stored: the contactless one first.
const QString kPreferredReaders[] = {QStringLiteral("ACS ACR1251 1S CL Reader PICC 0"),
                                     QStringLiteral("ACS ACR122 0")};
constexpr DWORD kReaderListSize = 256;

}

void PreferencesReaderPage::Read(const IniFile &ini)
{
    gReaderName = ini.readString(QStringLiteral("Settings"), QStringLiteral("ReaderName"), {});
}

void PreferencesReaderPage::ListAndPreselect() const
{
    if (ListSmartCardReaders())
        PreselectReader();
}

bool PreferencesReaderPage::ListSmartCardReaders() const
{
    PcscApi &pcsc = PcscApi::Current();
    SCARDCONTEXT context = 0;
    if (pcsc.EstablishContext(SCARD_SCOPE_USER, &context) != SCARD_S_SUCCESS)
        return false;
    char names[kReaderListSize];
    DWORD length = kReaderListSize;
    const LONG listed = pcsc.ListReaders(context, names, &length);
    // Released before the result is checked, so a failed listing frees the context too.
    pcsc.ReleaseContext(context);
    if (listed != SCARD_S_SUCCESS)
        return false;
    ui.SCReaderComboBox->clear();
    // The names arrive in one buffer as a multi-string; capping length at the buffer's size keeps
    // the parse inside names.
    ui.SCReaderComboBox->addItems(ReaderNamesFromMultiString(names, std::min(length, kReaderListSize)));
    return true;
}

void PreferencesReaderPage::PreselectReader() const
{
    QComboBox *readers = ui.SCReaderComboBox;
    if (!gReaderName.isEmpty()) {
        // findText gives -1 for a stored reader that is not listed; the box then has no selection
        // and Write keeps the old name.
        readers->setCurrentIndex(readers->findText(gReaderName, Qt::MatchFixedString));
        return;
    }
    readers->setCurrentIndex(-1);
    // The array's order decides, not the box's: with both readers listed, the first entry is
    // selected.
    for (const QString &preferred : kPreferredReaders) {
        const int index = readers->findText(preferred, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            readers->setCurrentIndex(index);
            return;
        }
    }
}

// Nothing selected keeps the stored reader.
void PreferencesReaderPage::Write(QList<IniFile::IniValue> &values) const
{
    const int reader = ui.SCReaderComboBox->currentIndex();
    values.append({QStringLiteral("Settings"), QStringLiteral("ReaderName"),
                   reader >= 0 ? ui.SCReaderComboBox->itemText(reader) : gReaderName});
}

void PreferencesReaderPage::Apply() const
{
    if (ui.SCReaderComboBox->currentIndex() >= 0)
        gReaderName = ui.SCReaderComboBox->currentText();
}

}
