#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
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

// Names each case of a test parameterised by the shipped language files after
// its language, a case a language, so that a check over every language stays
// short and a failure names the language:
//   INSTANTIATE_TEST_SUITE_P(EveryLanguage, FitTest, testing::ValuesIn(kiosktest::shippedLanguageFiles()),
//                            kiosktest::LanguageCaseName{});
// With no language file shipped the suite fails as never instantiated.
struct LanguageCaseName
{
    std::string operator()(const testing::TestParamInfo<QString> &info) const;
};

}
