#pragma once

class QLabel;
class QString;

namespace kiosk {

// Sets a notice's text in the notices' face, white bold Liberation Sans: at
// 32 px, or at the largest smaller size (14 px at least) whose word-wrapped
// lines fit `roomHeight` pixels from the label's top, so that a long text (a
// server's reason, a language's longer words) shows whole instead of cut or
// under a picture of the notice.
void SetNoticeText(QLabel &label, const QString &text, int roomHeight);

}
