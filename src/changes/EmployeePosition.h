#pragma once

#include <QString>
#include <optional>

class Database;

// Where a current employee stands: the values a transfer or a resignation starts from.
struct EmployeePosition {
    QString bid;
    QString name;
    QString department;
    QString workType;
    QString business; // 职务
    QString technical; // 职称

    // The current employee (sflz=0) with this number; nothing when there is none. Throws DbError.
    static std::optional<EmployeePosition> readCurrent(Database& db, const QString& bid);
};
