/*
 * Shows and saves the choice between two sets of result colours and wires up the time-out and logo
 * controls. The constructor paints the samples and connects the handlers, and Read ticks the boxes
 * from the stored values. Write and Apply both take their set from chosenResultColours, so the
 * file and the running globals get the same colours. An event filter on the two colour boxes makes
 * a press on one clear the other.
 */
#include "PreferencesCustomizePage.h"

#include "settings/Globals.h"
#include "platform/Colours.h"
#include "ui_TFrmPreferneces.h"

#include <QFileDialog>
#include <QFileInfo>

#include <array>

namespace kiosk {

namespace {

// The result colours in the order of their keys, as Kiosk.ini stores them
// (0x00BBGGRR: red in the low byte).
struct ResultColourSet
{
    int imagesList;
    std::array<int, 4> colours;
};

// The leading 1 or 2 is the number stored as UsedClassificationImagesList, by which Read finds the
// set again.
const ResultColourSet kNewResultColours{1, {0xC0C0C0, 0xB16A00, 0x339966, 0x27D7B0}};
const ResultColourSet kOldResultColours{2, {0xC0C0C0, 0x1C1CCC, 0x1AA927, 0xD47C39}};

// The order must match ResultColourSet::colours, because Write and Apply pair a key with its
// colour by index alone.
const struct
{
    const char *key;
    int *global;
} kResultColourKeys[] = {
    {"NotPerformedColor", &gNotPerformedColor},
    {"UnderPerformedColor", &gUnderPerformedColor},
    {"FullPerformedColor", &gFullPerformedColor},
    {"OverPerformedColor", &gOverPerformedColor},
};

// Only the new box is asked, so the old set also counts when neither box is ticked.
const ResultColourSet &chosenResultColours(const Ui::FrmPreferneces &ui)
{
    return ui.chkboxNewKioskColors->isChecked() ? kNewResultColours : kOldResultColours;
}

void fillWithColour(QWidget *widget, int colour)
{
    // Red comes from the low byte: 0x1C1CCC splits into red CC, green 1C and blue 1C, which the
    // style sheet gets as #cc1c1c.
    const Rgb rgb = ColourToRgb(colour);
    widget->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(QColor(rgb.red, rgb.green, rgb.blue).name()));
}

}

PreferencesCustomizePage::PreferencesCustomizePage(Ui::FrmPreferneces &form)
    : PreferencesPage(form)
{
    ShowColourSamples();
    for (QCheckBox *box : {ui.ChkTimeOut, ui.chkBoxDontStartVisit, ui.chkShowTrInfoWhenLogged})
        connect(box, &QCheckBox::toggled, this, &PreferencesCustomizePage::ChkTimeOutClick);
    connect(ui.chkBoxUseLogo, &QCheckBox::toggled, this, &PreferencesCustomizePage::chkBoxUseLogoClick);
    connect(ui.btnAddLogo, &QPushButton::clicked, this, [this] { AddPicturePath(ui.txtLogoPath); });
    connect(ui.btnAddUpperLogo, &QPushButton::clicked, this, [this] { AddPicturePath(ui.txtUpperLogo); });
    // The filter sits on these two boxes alone, which lets eventFilter take whatever is not the
    // old box for the new one.
    for (QCheckBox *colours : {ui.chkboxNewKioskColors, ui.chkboxOldKioskColors})
        colours->installEventFilter(this);
}

void PreferencesCustomizePage::Read(const IniFile &ini)
{
    ui.ChkTimeOut->setChecked(ini.readBool(QStringLiteral("Settings"), QStringLiteral("TimeOut"), false));
    fillWithColour(ui.shapeOverP, ini.readInteger(QStringLiteral("Settings"), QStringLiteral("OverPerformedColor"), 0));
    // A missing key reads as 2, so a kiosk without a stored choice shows the old colours.
    const bool newColours =
        ini.readInteger(QStringLiteral("Settings"), QStringLiteral("UsedClassificationImagesList"), 2) == 1;
    // Setting a box from code sends no mouse press, so the event filter does not run and both
    // boxes have to be set here.
    ui.chkboxNewKioskColors->setChecked(newColours);
    ui.chkboxOldKioskColors->setChecked(!newColours);
}

void PreferencesCustomizePage::FillEmptyTimeOut() const
{
    if (ui.txtTimeOut->text().isEmpty())
        ui.txtTimeOut->setText(QStringLiteral("0"));
}

void PreferencesCustomizePage::Write(QList<IniFile::IniValue> &values) const
{
    const ResultColourSet &colours = chosenResultColours(ui);
    // Colours go into the file as decimal numbers: 0xC0C0C0 becomes 12632256.
    for (std::size_t i = 0; i < std::size(kResultColourKeys); ++i)
        values.append({QStringLiteral("Settings"), QString::fromLatin1(kResultColourKeys[i].key),
                       QString::number(colours.colours[i])});
    values.append({QStringLiteral("Settings"), QStringLiteral("UsedClassificationImagesList"),
                   QString::number(colours.imagesList)});
}

void PreferencesCustomizePage::Apply() const
{
    const ResultColourSet &colours = chosenResultColours(ui);
    for (std::size_t i = 0; i < std::size(kResultColourKeys); ++i)
        *kResultColourKeys[i].global = colours.colours[i];
    gUsedClassificationImagesList = colours.imagesList;
}

bool PreferencesCustomizePage::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing one colour box clears the other before the pressed box toggles itself.
    if (event->type() == QEvent::MouseButtonPress)
        (watched == ui.chkboxOldKioskColors ? ui.chkboxNewKioskColors : ui.chkboxOldKioskColors)->setChecked(false);
    // The base returns false, so the press still reaches the box and toggles it.
    return QObject::eventFilter(watched, event);
}

void PreferencesCustomizePage::ShowColourSamples() const
{
    const std::array<QLabel *, 4> newSamples = {ui.Image1, ui.Image2, ui.Image3, ui.Image4};
    const std::array<QLabel *, 4> oldSamples = {ui.Image5, ui.Image6, ui.Image7, ui.Image8};
    for (std::size_t i = 0; i < newSamples.size(); ++i) {
        fillWithColour(newSamples[i], kNewResultColours.colours[i]);
        fillWithColour(oldSamples[i], kOldResultColours.colours[i]);
    }
}

void PreferencesCustomizePage::ChkTimeOutClick() const
{
    // Clearing the box overwrites a time-out typed earlier with 0; ticking it again does not bring
    // the number back.
    if (!ui.ChkTimeOut->isChecked())
        ui.txtTimeOut->setText(QStringLiteral("0"));
}

void PreferencesCustomizePage::chkBoxUseLogoClick() const
{
    ui.txtLogoPath->setEnabled(ui.chkBoxUseLogo->isChecked());
}

void PreferencesCustomizePage::AddPicturePath(QLineEdit *edit) const
{
    const QString file = QFileDialog::getOpenFileName(
        edit->window(), {}, {}, QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.ico);;All files (*)"));
    // A cancelled dialog returns an empty name, and the edit then keeps its path.
    if (!file.isEmpty())
        edit->setText(QFileInfo(file).absoluteFilePath());
}

}
