#pragma once

#include <QChar>
#include <QString>

class QLocale;

namespace kiosk {

// Separators and date/time patterns of the texts shown to people. Taken once from
// the system locale; JSON bodies, card data and file formats never use them.
// Patterns use the tokens of FormatDateTime (Format.h).
struct Regional
{
    QChar decimalSeparator = u'.';
    QChar dateSeparator = u'-';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("yyyy/mm/dd");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");

    static Regional FromLocale(const QLocale &locale);

    // The settings in force: the system locale's unless replaced.
    static const Regional &Current();
    // Replaces the settings in force (tests; GUI thread only).
    static void SetCurrent(const Regional &settings);
};

}
