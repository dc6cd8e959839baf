#pragma once

#include <QString>
#include <QStringView>

namespace kiosk {

// The texts of one section of the language file, by key.
class SectionTexts
{
public:
    explicit constexpr SectionTexts(QStringView section) : m_section(section) {}

    QString operator()(const QString &key) const;

private:
    // A string literal: lookups read it in place, as a QStringLiteral would.
    QStringView m_section;
};

// Texts of the member screens by key, from the screens' own sections and the
// shared sections they borrow headings from.
inline constexpr SectionTexts LastWorkOutText{u"LastWorkOutForm"};
inline constexpr SectionTexts TrainingInfoText{u"trainingInfoForm"};
inline constexpr SectionTexts LoggedUserText{u"LoggedUserForm"};
inline constexpr SectionTexts ContactText{u"ContactForm"};
inline constexpr SectionTexts ProgressText{u"ProgressForm"};
inline constexpr SectionTexts ClassesText{u"ClassesForm"};

}
