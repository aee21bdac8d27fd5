#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// Bounds on what a spreadsheet may make us read. A file beyond them is refused with a message;
// reading stops the moment one is passed, so a hostile file costs no more than the bound.
struct SheetLimits {
    static constexpr qint64 maxPartBytes = 50 * 1024 * 1024; // one unpacked part of an .xlsx
    static constexpr qint64 maxXlsBytes = 50 * 1024 * 1024; // a whole .xls file
    static constexpr int maxRows = 100000;
    static constexpr int maxColumns = 256;
    static constexpr qint64 maxCells = 5000000; // cells held in memory, gaps inside rows included
    static constexpr int maxSharedStrings = 5000000;
    static constexpr int maxXmlDepth = 64;
    static constexpr int maxZipEntries = 10000;
};

// The first worksheet of a workbook. rows[r][c] is the cell in sheet row r + 1 and column c + 1
// (so row numbers in messages are the index + 1, as the spreadsheet shows them). A cell is an
// invalid QVariant when empty, else a QString, a double, a QDate (date-formatted cells), a bool,
// or a QString "hh:mm:ss" for a time of day without a date. Rows end at their last filled cell;
// trailing empty rows are dropped.
struct SheetContent {
    QString name;
    QList<QList<QVariant>> rows;

    int rowCount() const;
    int columnCount() const;
    // -1 when the sheet holds nothing.
    int firstUsedRow() const;
    int lastUsedRow() const;
    QVariant cell(int row, int column) const;
    // The cell as plain text: dates yyyy-MM-dd, whole numbers without decimals, empty as "".
    QString text(int row, int column) const;
    static QString cellText(const QVariant& cell);
};

// Reads the first worksheet of a spreadsheet file. Every failure, damaged or hostile input
// included, is a SheetReadError with a Chinese message; nothing else escapes.
class SheetReader {
public:
    virtual ~SheetReader();

    virtual SheetContent readFirstSheet(const QString& path) const = 0;

    // The reader for the file's extension, .xls or .xlsx in any case.
    static std::unique_ptr<SheetReader> forFile(const QString& path);
    static SheetContent read(const QString& path);

protected:
    // Throws unless path names an existing, readable file.
    static void requireReadableFile(const QString& path);
};
