#pragma once

#include "AnswerBody.h"
#include "RequestContext.h"
#include "platform/WindowMessage.h"

#include <QString>

namespace kiosk {

// A worker's completion message: the window message a worker posts (its id,
// wParam 0 or -1, lParam the status value), carrying also the request's own
// kind and the answer, parsed where it was received, so that no answer is ever
// read as another request's.
class RequestDoneEvent : public WindowMessageEvent
{
public:
    RequestDoneEvent(unsigned msg, WPARAM wParam, LPARAM lParam, int kind, AnswerBody answer,
                     bool answered = false, RequestContext context = RequestContext::NoStay(),
                     ServerAccount server = {}, int httpStatus = 0)
        : WindowMessageEvent(msg, wParam, lParam), m_kind(kind), m_answer(std::move(answer)),
          m_answered(answered), m_context(std::move(context)), m_server(std::move(server)),
          m_httpStatus(httpStatus)
    {
    }

    int kind() const { return m_kind; }
    bool succeeded() const { return wParam() == 0; }
    int status() const { return static_cast<int>(lParam()); }
    // The exchange completed and the server answered 2xx. A failed exchange
    // carries the worker's previous status, which says nothing of this request.
    bool accepted() const { return succeeded() && status() >= 200 && status() <= 299; }
    // The answer body decoded from UTF-8; empty after a failure and for downloads.
    QString response() const { return m_answer.text(); }
    // That body and its JSON document.
    const AnswerBody &answer() const { return m_answer; }
    // The server answered in full, whatever its status (a failed download may
    // still have been answered, say with a 404).
    bool answered() const { return succeeded() || m_answered; }
    // What the request was queued with.
    const RequestContext &context() const { return m_context; }
    // The server the exchange went to.
    const ServerAccount &server() const { return m_server; }
    // The server's own HTTP status of this exchange, which status() folds
    // into 400 from 400 on; 0 when the server did not answer.
    int httpStatus() const { return m_httpStatus; }

private:
    int m_kind;
    AnswerBody m_answer;
    bool m_answered;
    RequestContext m_context;
    ServerAccount m_server;
    int m_httpStatus;
};

}
