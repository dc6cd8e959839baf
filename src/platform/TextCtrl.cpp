#include "TextCtrl.h"

#include "platform/KioskError.h"

#include <QFile>

namespace {

const QString kMarker = QStringLiteral("KioskTranslation");

QString decodeUpToNul(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// Where the value of the key's own element begins: after "<key>" (or "<key >"),
// never after a longer key that begins with it, as "<_FAILED_TO_WRITE_NO_READER>"
// does with "_FAILED_TO_WRITE"; -1 when the key has no element.
qsizetype ValueStart(QStringView block, const QString &key)
{
    const QString open = QLatin1Char('<') + key;
    for (qsizetype at = block.indexOf(open); at >= 0; at = block.indexOf(open, at + 1)) {
        qsizetype end = at + open.size();
        while (end < block.size() && block[end].isSpace())
            ++end;
        if (end < block.size() && block[end] == QLatin1Char('>'))
            return end + 1;
    }
    return -1;
}

}

QString &TextCtrl::GetTranslationText()
{
    static QString text;
    return text;
}

bool TextCtrl::LoadTranslationFile(QString &text, const QString &path)
{
    // Loaded into a temporary first: a broken file must not leave the kiosk
    // without any texts, since every later lookup would then fail.
    QString loaded;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        loaded = decodeUpToNul(file.readAll());
    if (!loaded.contains(kMarker))
        throw kiosk::KioskError(QStringLiteral("Not a proper VEK xml file!"));
    text = loaded;
    return true;
}

void TextCtrl::GetControlText(QString &result, const QString &text, const QString &section,
                              const QString &key)
{
    const QString quoted = QLatin1Char('"') + section + QLatin1Char('"');
    const qsizetype sectionStart = text.indexOf(quoted);
    if (sectionStart < 0)
        throw kiosk::KioskError(QStringLiteral("Error: ") + quoted + QStringLiteral(" not found!"));

    const qsizetype sectionEnd = text.indexOf(QStringLiteral("</Control>"), sectionStart);
    const QStringView block = sectionEnd < 0
        ? QStringView()
        : QStringView(text).mid(sectionStart, sectionEnd - sectionStart);

    result.clear();
    const qsizetype valueStart = ValueStart(block, key);
    if (valueStart < 0)
        return;
    const qsizetype close = block.indexOf(QString(QStringLiteral("</") + key + QLatin1Char('>')), valueStart);
    if (close > valueStart)
        result = block.mid(valueStart, close - valueStart).toString();
}

QString TextCtrl::Text(const QString &section, const QString &key)
{
    QString result;
    GetControlText(result, GetTranslationText(), section, key);
    return result;
}
