#pragma once

#include <QStringList>

namespace kiosktest {

// The folders the program flushes to the disk (an fsync of the folder itself)
// while one of these lives, each by its resolved path, in order. A test
// program that links kiosk_test_folder_flushes takes every fsync through its
// definition, which passes it on to the system, so a flush left out after a
// removal can be seen.
class FolderFlushes
{
public:
    FolderFlushes();
    ~FolderFlushes();
    FolderFlushes(const FolderFlushes &) = delete;
    FolderFlushes &operator=(const FolderFlushes &) = delete;

    QStringList Folders() const;
};

}
