#pragma once

#include "CardReaderThread.h"

#include <utility>

namespace kiosk {

// The set-up with the configured reader name when it names none.
CardReaderSetup WithConfiguredReader(CardReaderSetup setup);

// The one controller of a card reader: created on first use with the set-up
// given to Configure, destroyed on request (at exit).
template<typename Control>
class ReaderControllerInstance
{
public:
    static Control &Get()
    {
        if (!s_instance)
            s_instance = new Control(WithConfiguredReader(s_setup));
        return *s_instance;
    }
    static Control *Existing() { return s_instance; }
    static void Destroy() { delete std::exchange(s_instance, nullptr); }
    static void Configure(CardReaderSetup setup) { s_setup = std::move(setup); }

private:
    static inline Control *s_instance = nullptr;
    static inline CardReaderSetup s_setup;
};

}
