#include "EditLines.h"

#include "TextFit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMargins>
#include <algorithm>

namespace kiosk {

namespace {

// A bottom text margin below zero lowers the edit's text by half of it; the
// edit still clips what it draws to its own rectangle.
void CentreLine(QLineEdit &edit)
{
    edit.ensurePolished();
    const QFont font = edit.font();
    const int rise = std::max(0, DrawnLine(edit.displayText(), font).ascent - QFontMetrics(font).ascent());
    QMargins margins = edit.textMargins();
    margins.setBottom(-2 * rise);
    edit.setTextMargins(margins);
}

}

void CentreEditLines(QWidget &form)
{
    for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
        CentreLine(*edit);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { CentreLine(*edit); });
    }
}

}
