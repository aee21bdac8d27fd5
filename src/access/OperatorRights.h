#pragma once

#include <QString>
#include <vector>

class Database;

// An operator's rights as a whole, one flag per right in the catalogue's order.
class OperatorRights {
public:
    // Throws DbError when the operator does not exist.
    static std::vector<bool> load(Database& db, const QString& name);
    // Writes every right in one transaction. The administrator's rights are fixed
    // (std::invalid_argument); a missing operator throws DbError.
    static void save(Database& db, const QString& name, const std::vector<bool>& granted);
};
