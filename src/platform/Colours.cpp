#include "Colours.h"

#include <array>

namespace kiosk {

namespace {

// The default desktop scheme, by system colour index.
constexpr std::array<Rgb, 31> kSystemScheme{{
    {200, 200, 200}, // scroll bar
    {0, 0, 0},       // desktop
    {153, 180, 209}, // active caption
    {191, 205, 219}, // inactive caption
    {240, 240, 240}, // menu
    {255, 255, 255}, // window
    {100, 100, 100}, // window frame
    {0, 0, 0},       // menu text
    {0, 0, 0},       // window text
    {0, 0, 0},       // caption text
    {180, 180, 180}, // active border
    {244, 247, 252}, // inactive border
    {171, 171, 171}, // application workspace
    {0, 120, 215},   // highlight
    {255, 255, 255}, // highlight text
    {240, 240, 240}, // button face
    {160, 160, 160}, // button shadow
    {109, 109, 109}, // grey text
    {0, 0, 0},       // button text
    {0, 0, 0},       // inactive caption text
    {255, 255, 255}, // button highlight
    {105, 105, 105}, // 3-D dark shadow
    {227, 227, 227}, // 3-D light
    {0, 0, 0},       // info text
    {255, 255, 225}, // info background
    {0, 0, 0},       // (unused)
    {0, 102, 204},   // hot light
    {185, 209, 234}, // gradient active caption
    {215, 228, 242}, // gradient inactive caption
    {0, 120, 215},   // menu highlight
    {240, 240, 240}, // menu bar
}};

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

}

Rgb ColourToRgb(TColor colour)
{
    const unsigned bits = static_cast<unsigned>(colour);
    const unsigned top = bits >> 24;
    if (top == 0xFF || top == 0x80) {
        const unsigned index = bits & 0xFF;
        return index < kSystemScheme.size() ? kSystemScheme[index] : Rgb{};
    }
    return {int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF)};
}

std::optional<TColor> EventColourFromText(QStringView text)
{
    if (text.startsWith(u'#'))
        text = text.mid(1);
    if (text.size() != 6)
        return std::nullopt;
    int channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        channels[i] = high * 16 + low;
    }
    return TColorFromRgb(channels[0], channels[1], channels[2]);
}

}
