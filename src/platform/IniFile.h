#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kiosk {

// An INI file read by the rules of the kiosk's settings files, which staff may
// also edit by hand: section and key names match without regard to case, the
// first occurrence of a section or key wins, values are trimmed and lose one
// pair of surrounding quotes, integers are decimal or hex ("0x", "$"), and
// booleans are integers (not 0 is true; "true" reads the default).
//
// Every write reaches the file before it returns: the whole file is rewritten
// through a temporary file and a rename, with mode 0600, and the parts of the
// file the write does not touch stay as they were. A failed write throws
// IniFileError and leaves the file unchanged.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &fileName() const { return m_path; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Several values in one rewrite of the file: all of them reach it, or none.
    struct IniValue
    {
        QString section;
        QString key;
        QString value;
    };
    void writeValues(const QList<IniValue> &values);

private:
    QString m_path;
};

// Raised when a write cannot reach the file.
class IniFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads a text file as lines (CR LF or LF); a missing file is an empty list.
QStringList readLines(const QString &path);
// Writes lines with CR LF through a temporary file and a rename, mode 0600.
// Throws IniFileError on failure; the old file then stays as it was.
void writeLines(const QString &path, const QStringList &lines);
// The same for bytes kept as they are.
void writePrivateFile(const QString &path, const QByteArray &bytes);
// Makes the folder's entries (a rename into it, a file removed) reach the
// disk; false, with errno set, when they could not.
bool flushFolder(const QString &folder);
// Creates the folder (mode 0700) or makes an existing one owner-only,
// whatever mode an earlier run left it with; false when it could not.
bool makeOwnerOnlyFolder(const QString &folder);
// Renames a file into such a folder, both folders flushed, so that a power
// cut neither brings the file back nor loses it; false when it could not.
bool moveFileInto(const QString &path, const QString &folder);
// Makes an existing folder owner-only again, whatever an earlier run left,
// and removes the temporary files that writes stopped half way left in it;
// a missing folder stays missing.
void tidyPrivateFolder(const QString &folder);

}
