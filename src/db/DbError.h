#pragma once

#include <QString>
#include <stdexcept>

// The one kind of error the data layer raises; its text is the engine's own message,
// shown to the user as it stands.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0);

    QString message() const;
    int code() const;

private:
    QString m_message;
    int m_code;
};
