#include "JsonNode.h"

#include "JsonBridge.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

namespace kiosk {

namespace {

using Json = nlohmann::ordered_json;

// The number a text spells, when the whole text is one finite number.
std::optional<double> NumberInText(const std::string &text)
{
    double v = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString FloatText(double v)
{
    char buffer[400];
    const bool whole = std::trunc(v) == v;
    if (whole && v == 0)
        return QStringLiteral("0");
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, v);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

const Json::object_t::value_type &MemberAt(const Json &object, int index)
{
    const auto &members = object.get_ref<const Json::object_t &>();
    return *(members.begin() + index);
}

}

int SaturatedInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v); // truncates toward zero
}

const Json &JsonBridge::value(const JsonNode &node)
{
    static const Json null;
    return node.m_value ? *static_cast<const Json *>(node.m_value) : null;
}

QString JsonNode::name() const
{
    return m_name ? QString::fromStdString(*m_name) : QString();
}

int JsonNode::size() const
{
    const Json &v = JsonBridge::value(*this);
    return v.is_structured() ? static_cast<int>(v.size()) : 0;
}

bool JsonNode::has(std::string_view key) const
{
    const Json &v = JsonBridge::value(*this);
    return v.is_object() && v.contains(key);
}

JsonNode JsonNode::operator[](std::string_view key) const
{
    const Json &v = JsonBridge::value(*this);
    if (!v.is_object())
        throw JsonError(QStringLiteral("JSON: \"%1\" looked up in a value that is not an object")
                            .arg(QString::fromUtf8(key.data(), static_cast<int>(key.size()))));
    const auto it = v.find(key);
    if (it == v.end())
        throw JsonError(QStringLiteral("JSON: key \"%1\" is missing")
                            .arg(QString::fromUtf8(key.data(), static_cast<int>(key.size()))));
    const auto &member = MemberAt(v, static_cast<int>(std::distance(v.begin(), it)));
    return JsonNode(&member.second, &member.first);
}

JsonNode JsonNode::operator[](int index) const
{
    const Json &v = JsonBridge::value(*this);
    if (index < 0 || index >= size())
        throw JsonError(QStringLiteral("JSON: index %1 is out of range").arg(index));
    if (v.is_array())
        return JsonNode(&v[static_cast<size_t>(index)], nullptr);
    const auto &member = MemberAt(v, index);
    return JsonNode(&member.second, &member.first);
}

bool JsonNode::isNull() const { return JsonBridge::value(*this).is_null(); }
bool JsonNode::isBool() const { return JsonBridge::value(*this).is_boolean(); }
bool JsonNode::isNumber() const { return JsonBridge::value(*this).is_number(); }
bool JsonNode::isString() const { return JsonBridge::value(*this).is_string(); }
bool JsonNode::isArray() const { return JsonBridge::value(*this).is_array(); }
bool JsonNode::isObject() const { return JsonBridge::value(*this).is_object(); }

int JsonNode::asInt() const
{
    const Json &v = JsonBridge::value(*this);
    switch (v.type()) {
    case Json::value_t::number_integer: {
        const auto i = v.get<std::int64_t>();
        return i > INT_MAX ? INT_MAX : i < INT_MIN ? INT_MIN : static_cast<int>(i);
    }
    case Json::value_t::number_unsigned: {
        const auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(u);
    }
    default:
        return SaturatedInt(asDouble());
    }
}

double JsonNode::asDouble() const
{
    const Json &v = JsonBridge::value(*this);
    switch (v.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return v.get<double>();
    case Json::value_t::boolean:
        return v.get<bool>() ? 1 : 0;
    case Json::value_t::string:
        return NumberInText(v.get_ref<const std::string &>()).value_or(0);
    default:
        return 0;
    }
}

bool JsonNode::asBool() const
{
    const Json &v = JsonBridge::value(*this);
    return v.is_boolean() ? v.get<bool>() : asDouble() != 0;
}

QString JsonNode::asString() const
{
    const Json &v = JsonBridge::value(*this);
    switch (v.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::boolean:
        return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(v.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(v.get<std::uint64_t>());
    case Json::value_t::number_float:
        return FloatText(v.get<double>());
    case Json::value_t::string:
        return QString::fromStdString(v.get_ref<const std::string &>());
    default:
        return QString();
    }
}

QByteArray JsonNode::toJson() const
{
    // Text that came from outside may hold broken UTF-8; write it replaced, never throw.
    return QByteArray::fromStdString(
        JsonBridge::value(*this).dump(-1, ' ', false, Json::error_handler_t::replace));
}

}
