#pragma once

#include "platform/JsonDocument.h"

#include <QString>
#include <memory>

namespace kiosk {

// A worker's answer: its text as received (decoded from UTF-8, cut at a NUL)
// and that text parsed as JSON. The worker that received it parses it, so the
// GUI thread only walks the document. Copies share the one parse.
class AnswerBody
{
public:
    // No answer: a failed exchange, a download.
    AnswerBody() = default;
    // Parses the text at once, on the calling thread; an empty text is no document.
    AnswerBody(QString text);

    const QString &text() const { return m_text; }
    // The parsed answer; null when the text was empty or no JSON.
    const JsonDocument *document() const { return m_document.get(); }
    // The same document, for a reader that outlives the answer: the text, twice
    // the size of what arrived, then goes with the answer.
    std::shared_ptr<const JsonDocument> sharedDocument() const { return m_document; }
    // Why the text is no JSON; empty when it is, or when there was no text.
    const QString &parseError() const { return m_parseError; }

private:
    QString m_text;
    std::shared_ptr<const JsonDocument> m_document;
    QString m_parseError;
};

}
