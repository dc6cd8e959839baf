#pragma once

// The hint window of the member screens: hints in 14-point Liberation Sans
// (Arial's stand-in) without a border. The progress screen installs it for the
// whole application.
class TMyHintWindow
{
public:
    TMyHintWindow() = delete;

    // Applies the hint look to every tooltip of the application; installing
    // it again changes nothing.
    static void Install();
};
