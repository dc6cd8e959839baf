#pragma once

#include "platform/Regional.h"

#include <QString>

class webVisit;

namespace kiosk {

// The results of a visit as the progress screen's hint tells them: per
// exercise its name, then for strength one line per planned set (performed
// against target load and repetitions, and the heart rate), for machine
// programs one line per recorded sample. Empty for a visit without exercises.
// Exercise names are the server's text: the hint is plain text.
QString VisitHintText(const webVisit &visit, const Regional &regional = Regional::Current());

// What the hint window shows of a hint, as plain text: each tab as four
// spaces, and no more than `maxLines` lines; a longer hint ends in a line "…"
// after the lines that fit.
QString HintLinesShown(const QString &text, int maxLines);

}
