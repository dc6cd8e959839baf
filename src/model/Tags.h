#pragma once

#include <QString>

// One tag a new member can choose at sign-up.
struct Tags
{
    int id = 0;
    QString name;
    QString slug;

    void SetId(int value) { id = value; }
    void SetName(const QString &value) { name = value; }
    void SetSlug(const QString &value) { slug = value; }
};
