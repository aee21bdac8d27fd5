/*
 * Keeps the text twice: as UTF-8 for what() and as a QString for display.
 */
#include "db/DbError.h"

DbError::DbError(const QString& message, int code)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
{
}

QString DbError::message() const
{
    return m_message;
}

int DbError::code() const
{
    return m_code;
}
