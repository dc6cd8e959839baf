#pragma once

#include <QByteArray>

namespace kiosktest {

// A fixture-server route (compact JSON, one element of "routes") that answers
// anna's last-visit look-up with her fixture visit left open: no logout, every
// exercise planned and none with results, so that card results go into it.
// Partly performed, it keeps the fixture's exercises as they are, some done
// and some not: a login by card is then asked whether to end the visit.
enum class OpenVisit { NothingPerformed, PartlyPerformed };
QByteArray AnnasOpenVisitRoute(OpenVisit performed = OpenVisit::NothingPerformed);

}
