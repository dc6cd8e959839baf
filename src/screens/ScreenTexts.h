#pragma once

#include <QString>

namespace kiosk {

// Texts of the member screens by key, from the screens' own sections and the
// shared sections they borrow headings from.
QString LastWorkOutText(const QString &key);
QString TrainingInfoText(const QString &key);
QString LoggedUserText(const QString &key);
QString ContactText(const QString &key);
QString ProgressText(const QString &key);
QString ClassesText(const QString &key);

}
