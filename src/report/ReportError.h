#pragma once

#include <QString>
#include <stdexcept>

// A template that cannot be read or written, or a report that cannot be produced. The
// message is the Chinese text a window shows.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message);

    QString message() const;

private:
    QString m_message;
};
