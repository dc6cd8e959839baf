#include "AnswerBody.h"

namespace kiosk {

AnswerBody::AnswerBody(QString text) : m_text(std::move(text))
{
    if (m_text.isEmpty())
        return;
    try {
        m_document = std::make_shared<const JsonDocument>(JsonDocument::parse(m_text));
    } catch (const std::exception &e) {
        m_parseError = QString::fromUtf8(e.what());
    }
}

}
