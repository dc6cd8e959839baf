/*
 * Looks up a text by key within the object's own section.
 */
#include "ScreenTexts.h"

#include "platform/TextCtrl.h"

namespace kiosk {

QString SectionTexts::operator()(const QString &key) const
{
    return TextCtrl::Text(QString::fromRawData(m_section.data(), m_section.size()), key);
}

}
