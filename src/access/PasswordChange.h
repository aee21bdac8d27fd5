#pragma once

#include <QString>

class Database;

// The logged-in operator changes his own password.
class PasswordChange {
public:
    // The checks run in this order; the first that fails is the answer.
    enum class Problem {
        None,
        OldEmpty,
        NewEmpty,
        ConfirmationEmpty,
        ConfirmationDiffers,
        NewHasQuote,
        OldWrong,
    };

    // All three passwords count without blanks at their ends, as they are stored.
    static Problem check(Database& db, const QString& name, const QString& oldPassword, const QString& newPassword,
        const QString& confirmation);
    // Stores the new password's hash; throws DbError.
    static void apply(Database& db, const QString& name, const QString& newPassword);
};
