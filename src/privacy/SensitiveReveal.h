#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

class Database;
class SensitiveView;

// One masked value shown in full: which row of which table (and its employee), which field and why.
struct RevealRequest {
    QString table; // "baseinfo", "gongzi", ...
    qint64 rowId = 0;
    QString bid;
    QString column;
    QString reason;
};

// Refused: the operator lacks the right, the field is not sensitive, or no reason was given.
class RevealRefused : public std::runtime_error {
public:
    explicit RevealRefused(const QString& message);
    QString message() const;

private:
    QString m_message;
};

// Records a reveal in the change history (who, when, which computer from the capture; which
// person, field and reason from the request) before the window may show the value.
class SensitiveReveal {
public:
    // The reasons offered; another may be typed.
    static const QStringList& reasons();
    // Records the reveals in one transaction, one history entry each; all or none. Throws
    // RevealRefused, DbError.
    static void record(Database& db, const SensitiveView& view, const QList<RevealRequest>& requests);
};
