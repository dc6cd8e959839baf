#pragma once

#include "platform/JsonDocument.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace kiosk {

// A worker's answer: its text as received (UTF-8, cut at a NUL) and that text
// parsed as JSON. The worker that received it parses it, so the GUI thread only
// walks the document. Copies share the one parse and the one text.
class AnswerBody
{
public:
    // No answer: a failed exchange, a download.
    AnswerBody() = default;
    // The body as a worker received it. Parsed at once, on the calling thread,
    // where it lies; an empty body is no document.
    explicit AnswerBody(QByteArray received);
    // Parses the text at once, on the calling thread; an empty text is no document.
    AnswerBody(const QString &text);

    // Decoded when asked for: a history page is only ever read as a document,
    // and its text in UTF-16 would take twice the memory of what arrived.
    QString text() const { return QString::fromUtf8(m_utf8); }
    // True when the text has fewer UTF-16 units than length, without decoding a long one.
    bool textShorterThan(qsizetype length) const;
    // The parsed answer; null when the text was empty or no JSON.
    const JsonDocument *document() const { return m_document.get(); }
    // The same document, for a reader that outlives the answer and its text.
    std::shared_ptr<const JsonDocument> sharedDocument() const { return m_document; }
    // Why the text is no JSON; empty when it is, or when there was no text.
    const QString &parseError() const { return m_parseError; }

private:
    void parse();

    QByteArray m_utf8;
    std::shared_ptr<const JsonDocument> m_document;
    QString m_parseError;
};

}
