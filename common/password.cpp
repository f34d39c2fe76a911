/*
 * Turns a password into a text that carries what is needed to check it again, and checks a typed
 * password against such a text. hash() writes prefix, iteration count, salt and derived key;
 * verify() reads them back through parse() and derives again with the stored salt and count, so
 * earlier hashes still verify after kIterations changes.
 */
#include "common/password.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>
#include <openssl/evp.h>

namespace common::password {

namespace {

const QString kPrefix = QStringLiteral("pbkdf2_sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &stored, Parsed &out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kPrefix)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    // The stored count sets how long derive() runs, hence the upper limit.
    if (!ok || out.iterations < 1 || out.iterations > 10000000)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes)
        return false;
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

// OpenSSL's PBKDF2 is about four times quicker than Qt's; the key is the same.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return {};  // matches no stored hash
    return key;
}

} // namespace

QString hash(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // fillRange() counts 32-bit words: 16 / 4 = 4. kSaltBytes must stay a multiple of 4, or its
    // last bytes keep uninitialized memory.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    return kPrefix + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(derive(password, salt, kIterations).toBase64());
}

bool verify(const QString &password, const QString &stored)
{
    Parsed p;
    if (!parse(stored, p))
        return false;
    const QByteArray candidate = derive(password, p.salt, p.iterations);
    // A failed derive() gives an empty array, which the loop below would read past its end;
    // parse() has already held p.hash to 32 bytes.
    if (candidate.size() != kHashBytes)
        return false;
    unsigned char difference = 0;
    // Differences gather without an early exit, so the time taken does not tell how many leading
    // bytes match.
    for (int i = 0; i < kHashBytes; ++i)
        difference |= static_cast<unsigned char>(candidate[i] ^ p.hash[i]);
    return difference == 0;
}

bool isHashed(const QString &stored)
{
    Parsed p;
    return parse(stored, p);
}

} // namespace common::password
