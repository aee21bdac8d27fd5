#pragma once

#include "sheet/SheetReader.h"

class ZipArchive;

// Reads .xlsx workbooks: the package is opened with minizip and each part is parsed as it is
// unpacked. Follows the package relationships to the workbook and from it to the first sheet,
// the shared strings and the styles (for date formats); honours the 1904 date system.
class XlsxReader : public SheetReader {
public:
    SheetContent readFirstSheet(const QString& path) const override;

private:
    struct Relationship {
        QString type;
        QString part;
    };
    using Relationships = QHash<QString, Relationship>;
    struct Workbook {
        QString sheetName;
        QString sheetId;
        bool date1904 = false;
    };

    static void checkSignature(const QString& path);
    static Relationships readRelationships(ZipArchive& zip, const QString& path, const QString& sourcePart);
    static QString partOfType(const Relationships& relationships, QStringView typeEnding);
    static Workbook readWorkbook(ZipArchive& zip, const QString& path, const QString& part);
    static QList<bool> readDateStyles(ZipArchive& zip, const QString& path, const QString& part);
    static QStringList readSharedStrings(ZipArchive& zip, const QString& path, const QString& part);
};
