#pragma once

#include <QString>

namespace kiosk {

// The request path of a paged answer's "next" link: the text from "mach-api" on
// when it holds "/mach-api" (the server's full address of the next page), else
// the text as it is. "null" and "" (no further page) are passed on. A link that
// is not then a plain path under "mach-api/" (no "..", blanks, control
// characters or "://") gives "": the kiosk asks only its own server, by path.
QString NextPagePath(const QString &next);

}
