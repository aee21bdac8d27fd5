#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class Database;

// A personnel record as the history knows it: also one renumbered, resigned or deleted since.
struct HistoryPerson {
    qint64 id = 0;
    QString bid; // his number now, or the last one the history saw
    QString name;
    QString department;
    enum class State { Current, Resigned, Deleted } state = State::Current;
    QString stateText() const;
    QString choiceText() const; // "00001 张三（办公室，在职）"
};

class HistoryPeople {
public:
    // Every record that has or had the number or the name, oldest first.
    static QList<HistoryPerson> find(Database& db, const QString& numberOrName);
    static HistoryPerson byId(Database& db, qint64 id);
    // The condition over the history alias m that picks the entries of these records, with its
    // values appended. Entries written before the history kept the person are found by the
    // numbers the records had.
    static QString condition(const QList<qint64>& ids, QVariantList& values);
};
