/*
 * Hashes and verifies passwords through libsodium, whose result string carries its own salt and
 * cost limits. Two hashes of one password therefore differ, and only verify can compare them. The
 * strength is shared by the whole process and affects new hashes only; existing ones still verify
 * after it changes.
 */
#include "access/PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace {

PasswordHash::Strength gStrength = PasswordHash::Strength::Interactive;

void ensureSodium()
{
    // Initialised once per process; a failure is remembered, so later calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

void PasswordHash::setStrength(Strength strength)
{
    gStrength = strength;
}

QString PasswordHash::hash(const QString& password)
{
    ensureSodium();
    // verify must trim and encode in the same way, or a correct password would be refused.
    QByteArray bytes = password.trimmed().toUtf8();
    bool minimum = gStrength == Strength::Minimum;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), bytes.size(),
            minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& storedHash, const QString& password)
{
    ensureSodium();
    if (storedHash.isEmpty())
        return false;
    QByteArray stored = storedHash.toLatin1();
    QByteArray bytes = password.trimmed().toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), bytes.size()) == 0;
}
