#include "AnswerBody.h"

namespace kiosk {

AnswerBody::AnswerBody(QByteArray received) : m_utf8(std::move(received))
{
    const qsizetype nul = m_utf8.indexOf('\0');
    if (nul >= 0)
        m_utf8.truncate(nul);
    // Room past the text lets the parse read it in place instead of copying it.
    m_utf8.reserve(m_utf8.size() + static_cast<qsizetype>(kJsonPadding));
    parse();
}

AnswerBody::AnswerBody(const QString &text) : m_utf8(text.toUtf8())
{
    parse();
}

bool AnswerBody::textShorterThan(qsizetype length) const
{
    // A UTF-16 unit takes one to three bytes of UTF-8.
    if (m_utf8.size() < length)
        return true;
    if (m_utf8.size() >= 3 * length)
        return false;
    return text().size() < length;
}

void AnswerBody::parse()
{
    if (m_utf8.isEmpty())
        return;
    try {
        m_document = std::make_shared<const JsonDocument>(JsonDocument::parse(m_utf8));
        return;
    } catch (const std::exception &e) {
        m_parseError = QString::fromUtf8(e.what());
    }
    // Answers were always read as decoded text, where broken UTF-8 in a
    // string stands replaced; a body with some is read that way still.
    if (m_utf8.isValidUtf8())
        return;
    try {
        m_document = std::make_shared<const JsonDocument>(JsonDocument::parse(text()));
        m_parseError.clear();
    } catch (const std::exception &e) {
        m_parseError = QString::fromUtf8(e.what());
    }
}

}
