/*
 * Turns each password check into a verdict and keeps the count of wrong ones in the object.
 */
#include "access/LoginAttempts.h"

#include "access/OperatorAccounts.h"

namespace {
const int kWrongAllowed = 2;
}

LoginAttempts::Result LoginAttempts::attempt(Database& db, const QString& name, const QString& password)
{
    return record(OperatorAccounts::passwordFits(db, name.trimmed(), password));
}

LoginAttempts::Result LoginAttempts::record(bool fitted)
{
    if (fitted)
        return Result::Accepted;
    // Tested before counting: the first two wrong passwords raise the count to 2, the third finds
    // 2 and gets TooMany.
    if (m_wrongInARow >= kWrongAllowed)
        return Result::TooMany;
    ++m_wrongInARow;
    return Result::Wrong;
}

int LoginAttempts::wrongInARow() const
{
    return m_wrongInARow;
}
