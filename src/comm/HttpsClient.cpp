#include "HttpsClient.h"

#include "platform/SteadyClock.h"

#include <curl/curl.h>

#include <mutex>

namespace kiosk {

namespace {

const char kUserAgent[] = "VEK Tallowmere Kiosk";

struct Transfer
{
    const HttpsClient::Sink *sink;
    std::chrono::milliseconds timeout;
    std::stop_token stop;
    std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
    curl_off_t lastBytes = -1;
    qint64 sentMs = SteadyClockMs();
    std::optional<HttpsClient::ServerDate> date = std::nullopt;
};

// The Date of the answer, stamped with the kiosk's steady clock as it
// arrives: the body may take long after it.
size_t ReadHeader(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const QByteArrayView line(data, qsizetype(size * count));
    if (line.trimmed().startsWith("HTTP/"))
        transfer->date.reset(); // an earlier answer's (a 100 Continue, a redirect)
    if (const std::optional<qint64> dateMs = HttpsClient::DateOfHeaderLine(line))
        transfer->date = HttpsClient::ServerDate{*dateMs, transfer->sentMs, SteadyClockMs()};
    return size * count;
}

}

// curl reads years up to the end of its time_t, whose milliseconds need not
// fit 64 bits; the kiosk's moments span the years 1 to 9999, and a Date
// outside them is no clock a server keeps.
std::optional<qint64> HttpsClient::DateOfHeaderLine(QByteArrayView line)
{
    constexpr qint64 kFirstSecond = -62'135'596'800; // 0001-01-01T00:00:00Z
    constexpr qint64 kLastSecond = 253'402'300'799;  // 9999-12-31T23:59:59Z
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.size() <= 5 || QByteArrayView(trimmed.first(5)).compare("date:", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QByteArray value = trimmed.sliced(5).trimmed().toByteArray();
    const time_t seconds = curl_getdate(value.constData(), nullptr);
    if (seconds == -1 || qint64(seconds) < kFirstSecond || qint64(seconds) > kLastSecond)
        return std::nullopt;
    return qint64(seconds) * 1000;
}

namespace {

size_t WriteBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    return (*transfer->sink)(data, size * count) ? size * count : 0;
}

// Ends an exchange in which nothing moved for the time-out, so that a long
// answer that keeps coming is never cut for its length alone, and one whose
// caller stopped waiting for it.
// libcurl calls this about once a second even while nothing moves.
int WatchIdle(void *user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (transfer->stop.stop_requested())
        return 1;
    const auto now = std::chrono::steady_clock::now();
    if (downloaded + uploaded != transfer->lastBytes) {
        transfer->lastBytes = downloaded + uploaded;
        transfer->lastActivity = now;
        return 0;
    }
    return now - transfer->lastActivity > transfer->timeout ? 1 : 0;
}

struct HeaderList
{
    curl_slist *list = nullptr;
    explicit HeaderList(bool download)
    {
        static const char *const request[] = {"Accept: application/json", "Content-type: application/json", "Expect:"};
        static const char *const picture[] = {"Accept: */*", "Expect:"};
        if (download)
            append(picture);
        else
            append(request);
    }
    template <size_t N> void append(const char *const (&headers)[N])
    {
        for (const char *h : headers)
            list = curl_slist_append(list, h);
    }
    ~HeaderList() { curl_slist_free_all(list); }
};

}

HttpsClient::HttpsClient()
{
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
}

HttpsClient::~HttpsClient()
{
    curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

void HttpsClient::setAccount(std::optional<Account> account)
{
    // A fresh handle closes the old connection, so nothing of the previous
    // server (connection, credentials) carries over.
    curl_easy_cleanup(static_cast<CURL *>(m_curl));
    m_curl = curl_easy_init();
    m_account = std::move(account);
}

QString HttpsClient::server() const
{
    return m_account ? QStringLiteral("%1:%2").arg(m_account->address.host).arg(m_account->address.port) : QString();
}

HttpsClient::Result HttpsClient::perform(const Exchange &exchange, const Sink &sink,
                                         std::chrono::milliseconds timeout, std::stop_token stop)
{
    Result result;
    CURL *curl = static_cast<CURL *>(m_curl);
    if (!m_account || !curl)
        return result;

    const QByteArray url = m_account->address.baseUrl() + exchange.path;
    const QByteArray user = m_account->user.toUtf8();
    const QByteArray password = m_account->password.toUtf8();
    const QByteArray caFile = m_account->caFile.toLocal8Bit();
    const QByteArray method = exchange.method.isEmpty() ? QByteArray("GET") : exchange.method;
    HeaderList headers(exchange.download);
    Transfer transfer{&sink, timeout, std::move(stop)};

    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_PROXY, ""); // never a proxy, whatever the environment says
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WatchIdle);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    if (exchange.body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.body->constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    if (method != "GET" || exchange.body)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    result.completed = code == CURLE_OK;
    result.hostNotResolved = code == CURLE_COULDNT_RESOLVE_HOST;
    result.date = transfer.date;
    // The handle keeps pointers to these buffers; clear them before they go.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    return result;
}

}
