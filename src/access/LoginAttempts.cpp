/*
 * Checks a password and counts the wrong ones: two are answered with Wrong, the next with TooMany,
 * which leaves the count at 2.
 */
#include "access/LoginAttempts.h"

#include "access/OperatorAccounts.h"

namespace {
const int kWrongAllowed = 2;
}

LoginAttempts::Result LoginAttempts::attempt(Database& db, const QString& name, const QString& password)
{
    if (OperatorAccounts::passwordFits(db, name.trimmed(), password))
        return Result::Accepted;
    if (m_wrongInARow >= kWrongAllowed)
        return Result::TooMany;
    ++m_wrongInARow;
    return Result::Wrong;
}

int LoginAttempts::wrongInARow() const
{
    return m_wrongInARow;
}
