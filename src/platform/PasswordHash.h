#pragma once

#include <QByteArray>
#include <QString>

namespace kiosk::PasswordHash {

// Work factor of new hashes. A stored hash carries its own count, so raising
// this later keeps older hashes valid.
constexpr int DefaultIterations = 120000;

// PBKDF2 with HMAC-SHA256 (RFC 8018): a key of keyLength bytes.
QByteArray Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations,
                            int keyLength);

// A salted hash of the password for storing:
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".
QString Make(const QString &password, int iterations = DefaultIterations);

// True when the password matches a hash made by Make; false for any text that
// is not such a hash.
bool Verify(const QString &password, const QString &stored);
// Whether `stored` has the shape of a hash made by Make.
bool IsHash(const QString &stored);

}
