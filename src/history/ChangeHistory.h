#pragma once

#include "db/ChangeFields.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Statement;

// One row's change as the history holds it.
struct ChangeEntry {
    qint64 id = 0;
    qint64 group = 0;
    QString at; // yyyy-MM-dd HH:mm:ss
    QString operatorName;
    QString host;
    QString kind;
    QString table;
    qint64 rowId = 0;
    QString bid;
    QString label; // the person's name, or what names the row (an operator, a list value)
    QString action; // "I" added, "U" changed, "D" deleted, "S" a new segment of the chain
    QList<ChangeField> fields;
    qint64 personId = 0; // the personnel record the entry belongs to; 0: none, or not known
};

// A line of the window: a change of one row, or a group (an import, a cascade) of them.
struct ChangeLine {
    ChangeEntry first;
    int count = 1; // entries of the group that match the filter
};

struct ChangeFilter {
    QDate from, to; // both included; null: open
    QString operatorName;
    QString person; // an employee number or a name, matched as the entries hold it
    QList<qint64> people; // the entries of these personnel records, whatever their numbers
    QString kind;
    QString table;
    bool isEmpty() const;
};

// Where the chain breaks: the entry's position (counted from 1) and id, and what is wrong.
struct ChainBreak {
    qint64 position = 0;
    qint64 id = 0;
    QString reason;
    QString at; // when the entry says it was written
    QString hash; // the entry's stored hash: an acknowledgement names the break by it
    QString message() const;
    // What an administrator can do about it.
    static QString advice();
};

// A dated step of one person's career, from the history of the record.
struct CareerStep {
    QString at;
    QString event; // 调入, 调动, 部门, 职称, 职务, 离职, 复职, ...
    QString detail; // "办公室 → 财务科"
    QString operatorName;
};

class ChangeHistory {
public:
    // The newest lines first, older than `beforeGroup` (0: from the newest).
    static QList<ChangeLine> lines(Database& db, const ChangeFilter& filter, qint64 beforeGroup, int limit);
    // The entries of a group that match the filter, in the order written.
    static QList<ChangeEntry> group(Database& db, qint64 group, const ChangeFilter& filter);
    static QStringList operators(Database& db);
    static qint64 count(Database& db);

    // Recomputes every entry's hash and link (with `newest`, only the newest so many); the
    // first break, if any.
    // A break an administrator marked as examined is passed over: the check goes on after it.
    static std::optional<ChainBreak> check(Database& db, qint64 newest = 0);
    // Records in the history that an administrator examined the break, so that it is no
    // longer reported; the next break is.
    static void acknowledgeBreak(Database& db, const ChainBreak& broken);
    // How many of the newest entries the check at start-up covers, so that a long history
    // does not hold up the start; the window's check covers all.
    static constexpr qint64 kCheckedAtStart = 20000;

    // A new segment: its first entry names the hash that ended the chain before (for
    // initialisation, whose history starts afresh) and notes what happened.
    static void startSegment(
        Database& db, const QString& kind, const QString& previousHash, const QList<ChangeField>& notes);
    static QString lastHash(Database& db);
    // The columns an entry's hash is made from, as sealOf reads them: "prev, hash, id, ...".
    static QString sealedRowColumns();
    // The hash an entry's content gives now (hexadecimal), from a row of sealedRowColumns.
    static QByteArray sealOf(const Statement& row);
    // Empties the history for initialisation; returns the number of entries it held.
    static qint64 clearForInitialisation(Database& db);

    // The steps of one personnel record, across its numbers.
    static QList<CareerStep> career(Database& db, qint64 personId);
};
