#pragma once

// The hint window of the member screens: hints in 14-point Liberation Sans
// (Arial's stand-in) without a border. The progress screen installs it for the
// whole application. The look goes on each hint window alone: a style sheet
// for the whole application would put every widget under the style sheet
// engine, which loses the fonts the forms give their texts.
class TMyHintWindow
{
public:
    TMyHintWindow() = delete;

    // Gives every hint window shown from now on the hint look; installing it
    // again changes nothing.
    static void Install();
};
