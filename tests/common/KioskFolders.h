#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kiosktest {

// A private common documents folder and program folder for one test, with the
// built language files and pictures in the program folder, and the global settings and the
// translation back at their start values. Everything is undone on destruction.
class KioskFolders
{
public:
    KioskFolders();
    ~KioskFolders();
    KioskFolders(const KioskFolders &) = delete;
    KioskFolders &operator=(const KioskFolders &) = delete;

    QString commonDocuments() const;
    QString settingsFolder() const;
    QString programFolder() const;

    // Writes a file (folders created as needed) and returns its path.
    QString writeFile(const QString &path, const QByteArray &content) const;
    QByteArray readFile(const QString &path) const;

private:
    QTemporaryDir m_root;
    QString m_oldProgramFolder;
    QByteArray m_oldRuntimeDir;
};

}
