/*
 * Works out where the program finds its settings and its own files, and makes or searches folders.
 * Locations are computed on each call from the environment, Qt's standard paths or the running
 * executable; the one piece of stored state is the program folder override. Only makePrivateFolder
 * changes the disk.
 */
#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace kiosk::Folders {

namespace {

QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

}

std::optional<QString> commonDocuments()
{
    const QString configured = qEnvironmentVariable("KIOSK_COMMON_DOCUMENTS");
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(data);
}

std::optional<QString> settingsFolder()
{
    const auto documents = commonDocuments();
    if (!documents)
        return std::nullopt;
    return *documents + QLatin1String("/VEK/Kiosk Tallowmere Software Settings");
}

QString programFolder()
{
    // An empty override counts as none, so setProgramFolder with an empty string brings back the
    // executable's folder.
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    // Works before the application object exists, unlike applicationDirPath().
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

void setProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

bool makePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo info(clean);
    if (info.isDir())
        return true;
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    // mkdir makes one level only, so the parents come first; the root is its own parent, which
    // ends the recursion.
    if (parent != clean && !makePrivateFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) == 0)
        return true;
    // Another process may have made the folder since the check above; that counts as success if it
    // is a directory.
    return errno == EEXIST && QFileInfo(clean).isDir();
}

QString findCaseInsensitive(const QString &folder, const QString &name)
{
    // Directory entries are bare names, so a `name` that holds a sub-folder can match only here.
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return exact;
}

}
