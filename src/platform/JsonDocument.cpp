#include "JsonDocument.h"

#include "JsonBridge.h"

namespace kiosk {

struct JsonDocument::Impl
{
    nlohmann::ordered_json value;
};

JsonDocument::JsonDocument() : m_impl(std::make_unique<Impl>()) {}

JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

JsonDocument::JsonDocument(const JsonNode &node)
    : m_impl(std::make_unique<Impl>(Impl{JsonBridge::value(node)}))
{
}

JsonDocument::JsonDocument(const JsonDocument &other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

// A moved-from document holds null again rather than nothing, so it stays usable.
JsonDocument::JsonDocument(JsonDocument &&other) noexcept : m_impl(std::make_unique<Impl>())
{
    m_impl.swap(other.m_impl);
}

JsonDocument &JsonDocument::operator=(const JsonDocument &other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

JsonDocument &JsonDocument::operator=(JsonDocument &&other) noexcept
{
    m_impl.swap(other.m_impl);
    return *this;
}

JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::parse(std::string_view utf8)
{
    try {
        return JsonDocument(std::make_unique<Impl>(Impl{nlohmann::ordered_json::parse(utf8)}));
    } catch (const nlohmann::ordered_json::exception &e) {
        throw JsonError(QString::fromUtf8(e.what()));
    }
}

JsonDocument JsonDocument::parse(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

JsonDocument JsonDocument::emptyObject()
{
    return JsonBridge::document(nlohmann::ordered_json::object());
}

JsonNode JsonDocument::root() const
{
    return JsonNode(&m_impl->value, nullptr);
}

const nlohmann::ordered_json &JsonBridge::value(const JsonDocument &document)
{
    return document.m_impl->value;
}

JsonDocument JsonBridge::document(nlohmann::ordered_json value)
{
    return JsonDocument(std::make_unique<JsonDocument::Impl>(JsonDocument::Impl{std::move(value)}));
}

}
