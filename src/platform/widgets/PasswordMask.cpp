/*
 * Gives each password field present at the time of the call a proxy style that changes the mask
 * character and passes other hints on.
 */
#include "PasswordMask.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>

namespace kiosk {

namespace {

constexpr char16_t kMask = u'#';

class PasswordMaskStyle : public QProxyStyle
{
public:
    // Built from a style name, the proxy gets a base style of its own; handed the application's
    // style object, it would take ownership of that.
    PasswordMaskStyle() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return kMask;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}

void MaskPasswordFields(QWidget &form)
{
    for (QLineEdit *field : form.findChildren<QLineEdit *>()) {
        if (field->echoMode() != QLineEdit::Password)
            continue;
        // A widget does not own the style it is given.
        auto *style = new PasswordMaskStyle;
        style->setParent(field);
        field->setStyle(style);
    }
}

}
