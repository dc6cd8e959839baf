// libFuzzer target over the two parses behind the JSON adapter: the SIMD parse
// against the JSON library's on the same text.
//
// A text the fast parse accepts must be one the library accepts, into the same
// store: the same values of the same kinds (every bit of a float), the same
// names, in the same order. Read in place, with stray JSON in the room past
// its end, the text must give what its padded copy gives. The fast parse may refuse valid texts (numbers
// past 64 bits, deep nesting); the document then comes from the library, so
// JsonDocument::parse accepts and refuses exactly what the library does.

#include "platform/JsonDocument.h"
#include "platform/JsonParse.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The store's value events written out, so that two stores compare as text.
class EventText
{
public:
    void addNull() { m_text += 'n'; }
    void addBoolean(bool value) { m_text += value ? 't' : 'f'; }
    void addInteger(std::int64_t value) { m_text += 'i' + std::to_string(value) + ';'; }
    void addUnsigned(std::uint64_t value) { m_text += 'u' + std::to_string(value) + ';'; }
    void addFloat(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        m_text += 'd' + std::to_string(bits) + ';';
    }
    void addString(std::string_view value) { text('s', value); }
    void open(kiosk::JsonKind kind) { m_text += kind == kiosk::JsonKind::Object ? '{' : '['; }
    void key(std::string_view name) { text('k', name); }
    void close() { m_text += ')'; }

    const std::string &str() const { return m_text; }

private:
    void text(char tag, std::string_view value)
    {
        m_text += tag + std::to_string(value.size()) + ':';
        m_text.append(value);
    }
    std::string m_text;
};

std::string Events(const kiosk::JsonStore &store)
{
    EventText events;
    kiosk::WalkJson(store, 0, events);
    return events.str();
}

// Bytes that would carry a text on if the parse read past its end.
constexpr char kStrayJson[] = "1\"]}:,x\\ e";

std::unique_ptr<kiosk::JsonStore> ParseInPlace(std::string_view text)
{
    std::string buffer(text);
    for (std::size_t i = 0; i < kiosk::kJsonPadding; ++i)
        buffer += kStrayJson[i % (sizeof kStrayJson - 1)];
    return kiosk::ParseJsonWithSimd(std::string_view(buffer.data(), text.size()), buffer.size());
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    std::unique_ptr<kiosk::JsonStore> reference;
    try {
        reference = kiosk::ParseJsonWithLibrary(text);
    } catch (const kiosk::JsonError &) {
    }
    const auto fast = kiosk::ParseJsonWithSimd(text);
    if (fast && (!reference || Events(*fast) != Events(*reference)))
        std::abort();
    const auto inPlace = ParseInPlace(text);
    if ((inPlace != nullptr) != (fast != nullptr) || (fast && Events(*inPlace) != Events(*fast)))
        std::abort();
    bool accepted = true;
    try {
        kiosk::JsonDocument::parse(text);
    } catch (const kiosk::JsonError &) {
        accepted = false;
    }
    if (accepted != (reference != nullptr))
        std::abort();
    return 0;
}
