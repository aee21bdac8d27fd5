#pragma once

#include <QString>

// Operator passwords are stored as Argon2id hashes (libsodium's string form), never in clear.
class PasswordHash {
public:
    enum class Strength { Interactive, Minimum };

    // Minimum is for tests only: the interactive limits take 64 MiB and a good part of a second.
    static void setStrength(Strength strength);

    // Hashes the password as typed after trimming blanks at both ends.
    static QString hash(const QString& password);
    static bool verify(const QString& storedHash, const QString& password);
};
