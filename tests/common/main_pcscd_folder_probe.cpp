#include "PrivatePcscdFolder.h"

#include <iostream>

// Tells scripts/test whether the test programs here get a /run/pcscd of their
// own, taking one as their main does: only then may a pcscd serve the
// machine's socket beside the card tests. Prints why not, and fails, where
// they do not.
int main()
{
    kiosktest::UsePrivatePcscdFolder();
    if (kiosktest::HasPrivatePcscdFolder())
        return 0;
    std::cout << kiosktest::WhyNoPrivatePcscdFolder() << '\n';
    return 1;
}
