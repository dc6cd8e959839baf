/*
 * Gives a test its own documents and program folders under one temporary root and points the whole
 * process at them through environment variables, the program folder setting and reset globals. The
 * constructor keeps the old program folder and runtime directory, and the destructor puts them
 * back. Only one object should live at a time, since the first one destroyed unsets the documents
 * variable for both.
 */
#include "KioskFolders.h"

#include "TestPaths.h"
#include "platform/Folders.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace kiosktest {

KioskFolders::KioskFolders()
    : m_oldProgramFolder(kiosk::Folders::programFolder())
{
    QDir().mkpath(commonDocuments());
    QDir().mkpath(programFolder() + "/Languages");
    const QDir languages(builtProgramPath("Languages"));
    for (const QString &name : languages.entryList(QDir::Files))
        QFile::copy(languages.filePath(name), programFolder() + "/Languages/" + name);
    // The pictures are a link to the built folder, so a write through it would change the build's
    // own files; the language files above are copies.
    QFile::link(builtProgramPath("BackgroundPics"), programFolder() + "/BackgroundPics");
    setenv("KIOSK_COMMON_DOCUMENTS", commonDocuments().toLocal8Bit().constData(), 1);
    // The instance lock lives here too, so parallel test processes never meet.
    m_oldRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", m_root.path().toLocal8Bit().constData(), 1);
    kiosk::Folders::setProgramFolder(programFolder());
    kiosk::ResetGlobalSettings();
    TextCtrl::GetTranslationText().clear();
}

KioskFolders::~KioskFolders()
{
    unsetenv("KIOSK_COMMON_DOCUMENTS");
    // Null means the variable was not set at all; one set to an empty value is not null and goes
    // back as it was.
    if (m_oldRuntimeDir.isNull())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", m_oldRuntimeDir.constData(), 1);
    kiosk::Folders::setProgramFolder(m_oldProgramFolder);
    kiosk::ResetGlobalSettings();
    TextCtrl::GetTranslationText().clear();
}

QString KioskFolders::commonDocuments() const
{
    return m_root.filePath(QStringLiteral("docs"));
}

QString KioskFolders::settingsFolder() const
{
    return commonDocuments() + QStringLiteral("/VEK/Kiosk Tallowmere Software Settings");
}

QString KioskFolders::programFolder() const
{
    return m_root.filePath(QStringLiteral("program"));
}

QString KioskFolders::writeFile(const QString &path, const QByteArray &content) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

// A file that cannot be opened reads as empty, just like one without content.
QByteArray KioskFolders::readFile(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}
