#pragma once

#include "sheet/SheetBuilder.h"
#include "sheet/XmlPartReader.h"

#include <QStringList>

// The cell data of an .xlsx worksheet and its shared-string table.
class XlsxSheetParser {
public:
    // dateStyles[i] tells whether cell style i shows numbers as dates.
    XlsxSheetParser(const QStringList& sharedStrings, const QList<bool>& dateStyles, bool date1904);

    // The strings of sharedStrings.xml in order; rich text runs are joined, phonetic hints left out.
    static QStringList readSharedStrings(XmlPartReader& xml, const QString& archivePath);
    SheetContent readSheet(XmlPartReader& xml, const QString& name);

private:
    struct PendingCell {
        int column = 0;
        QString type;
        int style = 0;
        QString value;
        QString inlineText;
    };

    void startRow(XmlPartReader& xml);
    void startCell(XmlPartReader& xml);
    QVariant cellValue(const XmlPartReader& xml) const;
    QVariant numberValue(const XmlPartReader& xml) const;

    const QStringList& m_sharedStrings;
    const QList<bool>& m_dateStyles;
    bool m_date1904;
    SheetBuilder m_builder;
    int m_row = -1;
    int m_lastColumn = -1;
    PendingCell m_cell;
};
