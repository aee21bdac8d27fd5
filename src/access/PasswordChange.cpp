/*
 * Judges the three typed passwords and, in a separate call, stores the new one; apply checks
 * nothing itself, so check must have returned None first.
 */
#include "access/PasswordChange.h"

#include "access/OperatorAccounts.h"
#include "base/TextRules.h"

PasswordChange::Problem PasswordChange::check(Database& db, const QString& name, const QString& oldPassword,
    const QString& newPassword, const QString& confirmation)
{
    QString newTrimmed = newPassword.trimmed();
    if (oldPassword.trimmed().isEmpty())
        return Problem::OldEmpty;
    if (newTrimmed.isEmpty())
        return Problem::NewEmpty;
    if (confirmation.trimmed().isEmpty())
        return Problem::ConfirmationEmpty;
    if (newTrimmed != confirmation.trimmed())
        return Problem::ConfirmationDiffers;
    if (containsQuote(newTrimmed))
        return Problem::NewHasQuote;
    // Comes last as the only check that needs the database: an empty or mismatched entry is
    // answered without a query.
    if (!OperatorAccounts::passwordFits(db, name, oldPassword))
        return Problem::OldWrong;
    return Problem::None;
}

void PasswordChange::apply(Database& db, const QString& name, const QString& newPassword)
{
    OperatorAccounts::setPassword(db, name, newPassword);
}
