#pragma once

#include <QStringList>

namespace cardtest {

// The folders the program flushes to the disk (an fsync of the folder itself)
// while one of these lives, each by its resolved path, in order. The card
// test program takes every fsync through its own definition, which passes it
// on to the system, so a flush left out after a removal can be seen.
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
