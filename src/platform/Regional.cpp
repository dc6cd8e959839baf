#include "Regional.h"

#include <QLocale>

namespace kiosk {

namespace {

// Rewrites one of Qt's date/time patterns in the token set of FormatDateTime:
// Qt's "M" (month) and "m" (minute) become "m" and "n", month names numbers, both hour letters "h",
// an AM/PM marker "ampm"; the time-zone letter is dropped with its blank.
QString FromQtPattern(const QString &qt)
{
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == u'\'') {
            const qsizetype end = qt.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? qt.size() : end + 1;
            out += qt.mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'M') {
            // The formatter writes months as numbers only, so a month name
            // ("MMM", "MMMM") becomes the two-digit month.
            qsizetype run = 1;
            while (i + run < qt.size() && qt[i + run] == u'M')
                ++run;
            out += run >= 3 ? QStringLiteral("mm") : QString(run, u'm');
            i += run - 1;
        } else if (c == u'm') {
            out += u'n';
        } else if (c == u'H') {
            out += u'h';
        } else if (c == u'A' || c == u'a') {
            if (i + 1 < qt.size() && (qt[i + 1] == u'P' || qt[i + 1] == u'p'))
                ++i;
            out += QStringLiteral("ampm");
        } else if (c == u't') {
            while (out.endsWith(u' '))
                out.chop(1);
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

// The first character of a pattern that is neither a letter nor quoted text.
QChar FirstSeparator(const QString &pattern, QChar fallback)
{
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

Regional &CurrentSettings()
{
    static Regional settings = Regional::FromLocale(QLocale::system());
    return settings;
}

}

Regional Regional::FromLocale(const QLocale &locale)
{
    Regional r;
    const QString decimal = locale.decimalPoint();
    r.decimalSeparator = decimal.size() == 1 ? decimal[0] : QChar(u'.');
    r.shortDateFormat = FromQtPattern(locale.dateFormat(QLocale::ShortFormat));
    r.shortTimeFormat = FromQtPattern(locale.timeFormat(QLocale::ShortFormat));
    r.longTimeFormat = FromQtPattern(locale.timeFormat(QLocale::LongFormat));
    r.dateSeparator = FirstSeparator(r.shortDateFormat, u'/');
    r.timeSeparator = FirstSeparator(r.longTimeFormat, u':');
    r.amText = locale.amText();
    r.pmText = locale.pmText();
    return r;
}

const Regional &Regional::Current()
{
    return CurrentSettings();
}

void Regional::SetCurrent(const Regional &settings)
{
    CurrentSettings() = settings;
}

}
