#pragma once

#include <QString>
#include <QStringList>

class Database;

// The operators of `operator`: names, passwords (Argon2id hashes) and their upkeep.
// A stored hash never leaves this class; callers only learn whether a password fits.
class OperatorAccounts {
public:
    // Why a new operator is refused; the checks run in this order.
    enum class AddProblem { None, NameEmpty, NameHasQuote, PasswordEmpty, NameTaken };
    // Why an operator may not be deleted.
    enum class RemoveProblem { None, CurrentOperator, Administrator };

    // The operator who can neither be deleted nor have his rights changed.
    static const QString& administrator();
    static bool isAdministrator(const QString& name);

    // Every operator name in the order they were added.
    static QStringList names(Database& db);
    static bool exists(Database& db, const QString& name);

    // Whether password (trimmed) is the operator's; an unknown operator fits no password.
    static bool passwordFits(Database& db, const QString& name, const QString& password);

    // Name and password count without blanks at their ends.
    static AddProblem checkAdd(Database& db, const QString& name, const QString& password);
    static RemoveProblem checkRemove(const QString& name, const QString& currentOperator);

    // The new operator gets the columns' default rights (none).
    static void add(Database& db, const QString& name, const QString& password);
    static void remove(Database& db, const QString& name);
    // Throws DbError when the operator does not exist.
    static void setPassword(Database& db, const QString& name, const QString& password);
};
