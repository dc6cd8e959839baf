#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <vector>

namespace kiosktest {

// A fixture-server route (compact JSON, one element of "routes") that answers
// anna's last-visit look-up with her fixture visit left open: no logout, every
// exercise planned and none with results, so that card results go into it.
// Partly performed, it keeps the fixture's exercises as they are, some done
// and some not: a login by card is then asked whether to end the visit.
enum class OpenVisit { NothingPerformed, PartlyPerformed };
QByteArray AnnasOpenVisitRoute(OpenVisit performed = OpenVisit::NothingPerformed);

// That visit, open and nothing performed, numbered `id` (its exercises
// id * 10 + 1, ...), begun at `login` and, when given, ended at `logout`.
QJsonObject AnnasVisit(int id, const QDateTime &login, const QDateTime &logout = {});

// A whole fixture-server control: anna's last-visit look-up answers `last`,
// her visit list `pages`, newest first, each page linking to the next.
QByteArray AnnasVisitRoutes(const QJsonObject &last, const std::vector<QJsonArray> &pages);

}
