/*
 * Bounds-checked little-endian access to the image bytes: a field that would cross the end reads
 * as 0 or is refused whole, never handled in part.
 */
#include "CardImage.h"

#include <algorithm>

namespace kiosk {

CardImage gCardImage;

namespace {

bool Fits(std::size_t size, long long offset, int width)
{
    return offset >= 0 && width > 0 && offset + width <= static_cast<long long>(size);
}

}

std::uint32_t LoadLe(std::span<const std::uint8_t> bytes, long long offset, int width)
{
    if (!Fits(bytes.size(), offset, width))
        return 0;
    std::uint32_t value = 0;
    // Runs from the highest byte down, so the bytes 34 12 at width 2 give 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[std::size_t(offset + i)];
    return value;
}

bool StoreLe(std::span<std::uint8_t> bytes, long long offset, int width, std::uint32_t value)
{
    if (!Fits(bytes.size(), offset, width))
        return false;
    for (int i = 0; i < width; ++i, value >>= 8)
        bytes[std::size_t(offset + i)] = std::uint8_t(value);
    return true;
}

void CardImage::Clear()
{
    bytes.fill(0);
    exercises.clear();
}

std::span<const std::uint8_t> CardImage::UsedBytes() const
{
    // The 16-bit length field can hold up to 65535, and first() past the 16384 bytes would be
    // undefined, hence the cap.
    return std::span<const std::uint8_t>(bytes).first(std::size_t(std::min(UsedLength(), CardLayout::kImageSize)));
}

}
