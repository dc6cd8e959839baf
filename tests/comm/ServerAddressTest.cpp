#include "comm/ServerAddress.h"

#include <gtest/gtest.h>

using kiosk::ServerAddress;

// Card results are planned for a server by its address as the settings held
// it then; the settings spelled another way must still find that server, and
// another server must never be taken for it.
TEST(ServerAddress, TwoAddressesAreOneServerByHostAndPortNotBySpelling)
{
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {"kiosk.example.com", "kiosk.example.com:443", true},
        {"Kiosk.Example.COM:8443", "kiosk.example.com:8443", true},
        {"localhost:8443", "127.0.0.1:8443", true},
        {"[::1]:8443", "LOCALHOST:8443", true},
        {" kiosk.example.com ", "kiosk.example.com", true},
        {"kiosk.example.com:8443", "kiosk.example.com", false},
        {"kiosk.example.com", "other.example.com", false},
        {"127.0.0.2:8443", "localhost:8443", false},
        {"https://kiosk.example.com/", "kiosk.example.com", false},
        {"https://kiosk.example.com/", "https://kiosk.example.com/", true},
        {"", "", true},
        {"", "kiosk.example.com", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(ServerAddress::sameServer(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same);
        EXPECT_EQ(ServerAddress::sameServer(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), c.same);
    }
}
