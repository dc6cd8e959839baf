#pragma once

#include <QStringView>
#include <compare>
#include <optional>

// Colours as the settings file and the screens' layouts keep them: a TColor is
// 0x00BBGGRR, or a system colour of the desktop scheme when its top byte is 0xFF
// (or 0x80, as older files write it) and its low byte the scheme's index.
namespace kiosk {

using TColor = int;

struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;

    constexpr auto operator<=>(const Rgb &) const = default;
};

constexpr TColor TColorFromRgb(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

constexpr TColor SystemColour(int index)
{
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index));
}

constexpr TColor clBlack = TColorFromRgb(0, 0, 0);
constexpr TColor clWhite = TColorFromRgb(255, 255, 255);
constexpr TColor clSilver = TColorFromRgb(192, 192, 192);
constexpr TColor clSkyBlue = TColorFromRgb(166, 202, 240);
// The light blue of even data rows in the shared grid look.
constexpr TColor clLightRow = 0xFFECD1;
constexpr TColor clWindow = SystemColour(5);
constexpr TColor clWindowText = SystemColour(8);
constexpr TColor clHighlight = SystemColour(13);
constexpr TColor clHighlightText = SystemColour(14);
constexpr TColor clBtnFace = SystemColour(15);
constexpr TColor clBtnShadow = SystemColour(16);
constexpr TColor clBtnHighlight = SystemColour(20);
constexpr TColor clInfoBk = SystemColour(24);
constexpr TColor clHotLight = SystemColour(26);

// The colour's red, green and blue; system colours from the desktop's default
// scheme, an unknown system index black.
Rgb ColourToRgb(TColor colour);

// An event colour written as six hex digits "RRGGBB", one leading "#" allowed;
// empty for any other text.
std::optional<TColor> EventColourFromText(QStringView text);

}
