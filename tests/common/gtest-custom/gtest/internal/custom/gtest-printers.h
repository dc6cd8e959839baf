#pragma once

// GoogleTest includes this file at the end of its printers, in every test
// file, as the place for a project's own printers: this folder comes before the
// system's on the include path of every test program (tests/CMakeLists.txt).
// Without these, a failed comparison printed a QString as a list of 2-byte
// objects. Every file must see the same printers: one that printed a QString
// the other way would clash with the others, and the linker would keep either.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <iosfwd>

// As quoted UTF-8 text, control characters escaped.
void PrintTo(const QString &text, std::ostream *out);
void PrintTo(const QStringList &texts, std::ostream *out);
// As text when it is UTF-8, every other byte above ASCII escaped.
void PrintTo(const QByteArray &bytes, std::ostream *out);
