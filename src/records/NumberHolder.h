#pragma once

#include <QString>
#include <optional>

class Database;

// The one person an employee number stands for. Sub-records and change logs refer to an
// employee by number alone; an archive written before numbers were kept for good may hold
// several records under one number. Every list, count and running value links a number to
// the same record: the current employee first, else the earliest record with the number.
namespace NumberHolder {

// SQL giving the baseinfo id that the number in `numberColumn` (a qualified column from a
// fixed list in code) stands for; only among resigned records when `resignedOnly`.
QString holderId(const QString& numberColumn, bool resignedOnly = false);
// `table` joined with that one baseinfo row, so each of its rows is listed once.
QString joined(const QString& table, bool resignedOnly = false);

// The baseinfo id the number stands for; nothing when no record has it. Throws DbError.
std::optional<qint64> holderOf(Database& db, const QString& bid);
// The name of a resigned record that still holds the number; nothing when none does.
std::optional<QString> resignedHolder(Database& db, const QString& bid);

// Why a number held by a resigned employee cannot be given to anybody else.
QString refusalText(const QString& resignedName);

} // namespace NumberHolder
