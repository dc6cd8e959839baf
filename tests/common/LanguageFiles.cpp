/*
 * Lists the built language files and loads them through the translation code, and separately reads
 * the sections and keys out of a language text. The key reader walks the markup once, remembers
 * the section it is in, and adds trouble to the caller's list instead of throwing.
 */
#include "LanguageFiles.h"

#include "TestPaths.h"
#include "platform/TextCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace kiosktest {

namespace {

QString languagesFolder()
{
    return builtProgramPath("Languages");
}

}

LanguageKeys languageFileKeys(const QString &text, QStringList &problems)
{
    LanguageKeys keys;
    QXmlStreamReader xml(text);
    QString section;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Control")) {
            section = xml.attributes().value(QLatin1String("Name")).toString();
            // The bare lookup creates the entry, so a section without keys still appears in the
            // result.
            keys[section];
        } else if (xml.isStartElement() && !section.isEmpty()) {
            // Sections of the same name share one list, so a key that stands in both counts as
            // twice.
            QStringList &sectionKeys = keys[section];
            // A lookup finds the first of two alike keys; the second only misleads a translator.
            if (sectionKeys.contains(xml.name()))
                problems << section + QLatin1Char('/') + xml.name().toString() + QStringLiteral(": twice");
            else
                sectionKeys.append(xml.name().toString());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("Control")) {
            section.clear();
        }
    }
    // The loop also ends at a markup error, which leaves the keys read so far in place.
    if (xml.hasError())
        problems << QStringLiteral("not well-formed at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return keys;
}

QStringList shippedLanguageFiles()
{
    return QDir(languagesFolder()).entryList({QStringLiteral("*.xml")}, QDir::Files);
}

QString loadShippedLanguage(const QString &fileName)
{
    QString text;
    TextCtrl::LoadTranslationFile(text, languagesFolder() + QLatin1Char('/') + fileName);
    return text;
}

std::string LanguageCaseName::operator()(const testing::TestParamInfo<QString> &info) const
{
    return QFileInfo(info.param).completeBaseName().toStdString();
}

}
