#pragma once

class QWidget;

namespace kiosk {

// Every line edit of the form keeps its text's line centred in its height as
// the text's fonts draw it. A line edit centres the box of its text's fonts
// but sets the baseline its own font's ascent below that box's top, so the
// taller ascent of a fallback font (Thai's stacked marks above the line, Han
// characters) rises out of the edit's top while room is left below. The edit
// must be as tall as the tallest line it is to hold.
void CentreEditLines(QWidget &form);

}
