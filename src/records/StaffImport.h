#pragma once

#include "sheet/SheetReader.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Database;
struct FieldDef;

// Why a sheet cannot be imported: the first failing value (row as the spreadsheet numbers
// it) or a missing column, with the message the user sees.
struct ImportProblem {
    int row = 0; // 0 when no single row is at fault
    QString message;
};

// Appends current employees from the first sheet of a workbook laid out like the import
// template: row 1 names the fields by their header texts, every further row is one person.
// The check pass tests every value first; only a sheet that passes is written, in one
// transaction, so an import stores all of its rows or none.
class StaffImport {
public:
    // Called with the sheet row index (from 0) just handled.
    using Progress = std::function<void(int row)>;

    explicit StaffImport(SheetContent sheet);

    // Index of the last used row; a sheet whose last used row is 0 has no data.
    int lastRow() const;
    bool hasData() const;
    int dataRowCount() const;

    // Tests column by column, left to right, and within a column row by row; reports the
    // first failing value. Throws DbError when the numbers in use cannot be read.
    std::optional<ImportProblem> check(Database& db, const Progress& progress = {}) const;
    // Writes every data row as a new current employee; returns how many. Throws DbError,
    // having written nothing.
    int write(Database& db, const Progress& progress = {}) const;

    // A date as the program writes it (yyyy-mm-dd; one-digit months and days accepted).
    static bool isDate(const QString& text);

private:
    struct Column {
        int sheetColumn;
        const FieldDef* field;
    };

    QString value(int row, int sheetColumn) const;
    std::optional<ImportProblem> checkColumn(const Column& column, Database& db, const Progress& progress) const;
    std::optional<ImportProblem> checkNumbers(int sheetColumn, Database& db, const Progress& progress) const;
    std::optional<ImportProblem> checkIdNumbers(int sheetColumn, const Progress& progress) const;
    std::optional<ImportProblem> missingColumn() const;
    const Column* lastColumnOf(const FieldDef* field) const;
    QVariant storedValue(const FieldDef& field, int row) const;

    SheetContent m_sheet;
    std::vector<Column> m_columns; // the recognised columns, left to right
    int m_firstRow;
    int m_lastRow;
};
