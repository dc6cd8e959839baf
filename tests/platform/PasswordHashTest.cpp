/*
 * Checks password hashing from the key derivation up to the stored text. The derivation is
 * compared with fixed vectors, then Make and Verify are used as a pair: Make returns a text that
 * carries its own parameters, and Verify needs only that text and a password. Texts damaged in
 * various ways must be refused.
 */
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

using kiosk::PasswordHash::Make;
using kiosk::PasswordHash::Pbkdf2HmacSha256;
using kiosk::PasswordHash::Verify;

struct Pbkdf2Case
{
    QByteArray password;
    QByteArray salt;
    int iterations;
    // In bytes, so 40 gives 80 hex digits: one full 32-byte SHA-256 block and 8 bytes of a second.
    int keyLength;
    // Lower case, since it is compared with the output of toHex().
    const char *hex;
};

// RFC 7914 section 11, and a password longer than the HMAC block with a key
// spanning two blocks of output.
const Pbkdf2Case kPbkdf2Cases[] = {
    {"passwd", "salt", 1, 64,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    {"Password", "NaCl", 80000, 64,
     "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
     "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    {QByteArray(100, 'x'), "salt", 3, 40, "59bfa49750dd5462ce38370a1e7abe0736ff334cf1c2f0d84f23a03435d660d1537367bcfb776a10"},
};

TEST(PasswordHashTest, Pbkdf2MatchesKnownVectors)
{
    for (const Pbkdf2Case &c : kPbkdf2Cases)
        EXPECT_EQ(Pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.keyLength).toHex(), c.hex)
            << c.password.left(10).toStdString();
}

TEST(PasswordHashTest, VerifiesOnlyTheSamePassword)
{
    // The count of 1000 travels inside the stored text, so Verify isn't told it.
    const QString stored = Make(QStringLiteral("Gym päivä 1"), 1000);
    EXPECT_TRUE(Verify(QStringLiteral("Gym päivä 1"), stored));
    EXPECT_FALSE(Verify(QStringLiteral("gym päivä 1"), stored));
    EXPECT_FALSE(Verify(QString(), stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Gym")));
}

TEST(PasswordHashTest, EachHashHasItsOwnSalt)
{
    // Password and count are equal here, so only the salt can make the texts differ.
    EXPECT_NE(Make(QStringLiteral("same"), 10), Make(QStringLiteral("same"), 10));
}

TEST(PasswordHashTest, DefaultWorkFactorIsStored)
{
    const QString stored = Make(QStringLiteral("pw"));
    // The text opens with the scheme name and the iteration count, each closed by a $ sign.
    EXPECT_TRUE(stored.startsWith(
        QStringLiteral("pbkdf2-sha256$%1$").arg(kiosk::PasswordHash::DefaultIterations)));
    EXPECT_TRUE(Verify(QStringLiteral("pw"), stored));
}

TEST(PasswordHashTest, MalformedHashesNeverVerify)
{
    // A good hash has four parts split by $. The entries below mostly spoil one part and keep the
    // others, and the password tried is always the right one, so a refusal can come only from the
    // damage. 99999999999 doesn't fit a 32-bit int.
    const QString good = Make(QStringLiteral("pw"), 5);
    const QStringList parts = good.split(u'$');
    const QStringList malformed = {
        QString(),
        QStringLiteral("pw"),
        QStringList{QStringLiteral("md5"), parts[1], parts[2], parts[3]}.join(u'$'),
        QStringList{parts[0], QStringLiteral("0"), parts[2], parts[3]}.join(u'$'),
        QStringList{parts[0], QStringLiteral("99999999999"), parts[2], parts[3]}.join(u'$'),
        QStringList{parts[0], QStringLiteral("x"), parts[2], parts[3]}.join(u'$'),
        QStringList{parts[0], parts[1], QStringLiteral("!!"), parts[3]}.join(u'$'),
        QStringList{parts[0], parts[1], parts[2], QString()}.join(u'$'),
        good + QStringLiteral("$extra"),
    };
    for (const QString &stored : malformed)
        EXPECT_FALSE(Verify(QStringLiteral("pw"), stored)) << stored.toStdString();
}

}
