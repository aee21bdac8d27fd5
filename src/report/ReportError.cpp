/*
 * Keeps the message twice, as UTF-8 for what() and as QString for windows.
 */
#include "report/ReportError.h"

ReportError::ReportError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString ReportError::message() const
{
    return m_message;
}
