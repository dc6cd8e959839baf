// libFuzzer target over what the card side reads from outside: the input as a
// card XML document through the card XML parser, and as a card image (as a
// machine may leave it) through the results reader, once as given and once
// laid over a 16 KB image.
//
// The parser refuses bad documents by its result; the results reader never
// reads outside the bytes it is given. A sanitizer report, a leak or an
// image whose used length passes the card's last byte is a finding.

#include "card/CardImage.h"
#include "card/CardResults.h"
#include "card/CardXmlParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (kiosk::ParseCardXmlBuffer(reinterpret_cast<const char *>(data), std::uint32_t(size)) == 0) {
        const kiosk::CardImage &parsed = kiosk::ParsedCardImage();
        if (parsed.UsedLength() > kiosk::CardLayout::kMaxUsedLength)
            std::abort();
        kiosk::ReadCardResults(parsed.bytes);
    }

    kiosk::ReadCardResults(std::span<const std::uint8_t>(data, size));
    static kiosk::CardImage image;
    image.bytes.fill(0);
    std::copy_n(data, std::min(size, image.bytes.size()), image.bytes.begin());
    kiosk::ReadCardResults(image.bytes);
    return 0;
}
