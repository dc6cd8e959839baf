#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace kiosktest {

// Sections of a language file and their keys in file order, each key once.
using LanguageKeys = std::map<QString, QStringList>;

// The sections and keys of a language file's text; where its markup is broken,
// what stands before the break, with the break described in problems, as is a
// key found twice in a section.
LanguageKeys languageFileKeys(const QString &text, QStringList &problems);

// The language files the build puts in the program folder, by file name.
QStringList shippedLanguageFiles();

// A shipped language file read through the translation code (throws as the
// kiosk does when it fails to load).
QString loadShippedLanguage(const QString &fileName);

}
