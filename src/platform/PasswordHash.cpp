/*
 * Makes and checks salted password hashes, stored as four fields joined by '$'. Make draws a
 * random salt and derives a key from the password; Verify parses the stored text, derives again
 * with its salt, count and key length, and compares the results. Parse decides for both Verify and
 * IsHash what counts as a hash.
 */
#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <cstring>
#include <optional>

namespace kiosk::PasswordHash {

namespace {

// Parse compares this text exactly, so changing it makes every hash already stored fail to verify.
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltLength = 16;
constexpr int kHashLength = 32;
// Bounds a hand-edited count so that a login cannot be stalled for minutes.
constexpr int kMaxIterations = 10'000'000;

constexpr int kBlockSize = 64;

// HMAC-SHA256 with the key's pads prepared once; PBKDF2 runs it many times.
class HmacSha256
{
public:
    explicit HmacSha256(QByteArray key)
    {
        // HMAC replaces a key longer than one block by its digest: 65 bytes become 32, then zeros
        // fill them up to 64.
        if (key.size() > kBlockSize)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(kBlockSize, '\0');
        m_innerPad = key;
        m_outerPad = key;
        for (int i = 0; i < kBlockSize; ++i) {
            m_innerPad[i] = static_cast<char>(key[i] ^ 0x36);
            m_outerPad[i] = static_cast<char>(key[i] ^ 0x5c);
        }
    }

    QByteArray operator()(const QByteArray &message)
    {
        // Both passes share m_hash, so each starts with a reset, and one object can serve only one
        // call at a time.
        m_hash.reset();
        m_hash.addData(m_innerPad);
        m_hash.addData(message);
        const QByteArray inner = m_hash.result();
        m_hash.reset();
        m_hash.addData(m_outerPad);
        m_hash.addData(inner);
        return m_hash.result();
    }

private:
    QByteArray m_innerPad;
    QByteArray m_outerPad;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

// Most significant byte first, as PBKDF2 numbers its blocks: 258 gives 0, 0, 1, 2.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<char>(value & 0xff);
    return bytes;
}

// Goes through all bytes even after a difference, so that the time taken does not show where the
// first one lies. Only unequal lengths return early.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct StoredHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<StoredHash> Parse(const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return std::nullopt;
    const auto decode = [](const QString &text) {
        // Stops at a character outside the alphabet instead of skipping it, so a damaged field is
        // refused.
        return QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts[2]);
    const auto expected = decode(parts[3]);
    // An empty hash must not pass: Verify would derive a key of 0 bytes, which equals it for every
    // password.
    if (!salt || !expected || salt.decoded.isEmpty() || expected.decoded.isEmpty())
        return std::nullopt;
    return StoredHash{iterations, salt.decoded, expected.decoded};
}

}

QByteArray Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations,
                            int keyLength)
{
    HmacSha256 hmac(password);
    QByteArray key;
    // Each block adds 32 bytes, numbered from 1. A keyLength of 40 takes two blocks, and the 64
    // bytes are then cut to 40.
    for (quint32 block = 1; key.size() < keyLength; ++block) {
        QByteArray u = hmac(salt + bigEndian(block));
        QByteArray t = u;
        // Starts at 1 because u already holds the first round; a count of 1 skips the loop.
        for (int i = 1; i < iterations; ++i) {
            u = hmac(u);
            for (int j = 0; j < t.size(); ++j)
                t[j] = static_cast<char>(t[j] ^ u[j]);
        }
        key += t;
    }
    key.truncate(keyLength);
    return key;
}

// The count must lie between 1 and kMaxIterations, or Parse refuses the text made here.
QString Make(const QString &password, int iterations)
{
    // The generator fills 32-bit words, so four of them supply the 16 salt bytes.
    std::array<quint32, kSaltLength / 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray salt(kSaltLength, '\0');
    std::memcpy(salt.data(), words.data(), kSaltLength);
    const QByteArray hash = Pbkdf2HmacSha256(password.toUtf8(), salt, iterations, kHashLength);
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(u'$');
}

bool Verify(const QString &password, const QString &stored)
{
    const auto parsed = Parse(stored);
    if (!parsed)
        return false;
    // Taking the length from the stored hash gives both sides of the comparison the same size.
    const QByteArray actual = Pbkdf2HmacSha256(password.toUtf8(), parsed->salt, parsed->iterations,
                                               static_cast<int>(parsed->hash.size()));
    return equalInConstantTime(actual, parsed->hash);
}

bool IsHash(const QString &stored)
{
    return Parse(stored).has_value();
}

}
