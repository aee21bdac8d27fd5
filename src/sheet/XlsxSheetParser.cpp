/*
 * Converts worksheet XML and the shared-string table into cell values. In readSheet, startRow and
 * startCell set the position, text collects in m_cell, and the closing c tag passes the result of
 * cellValue to m_builder. Shared and inline strings both go through RunText, so rich text and
 * escapes are treated alike. m_row and m_builder are not reset, so one instance reads one sheet.
 */
#include "sheet/XlsxSheetParser.h"

#include "sheet/SheetReadError.h"
#include "sheet/SpreadsheetDates.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Characters XML cannot carry are written as _xHHHH_ in spreadsheet strings.
QString decodeEscapes(QString text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString decoded;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : escape.globalMatch(text)) {
        // Copies the text between matches. For "a_x000D_b" the match spans 1 to 8: "a" is copied,
        // a carriage return added, and "b" follows as the tail. Decoded characters are not scanned
        // again, so "_x005F_x000D_" yields the literal "_x000D_".
        decoded += QStringView(text).mid(from, match.capturedStart() - from);
        decoded += QChar(char16_t(match.capturedView(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    decoded += QStringView(text).mid(from);
    return decoded;
}

// Column letters of a reference such as "AB12", from 0; -1 when there are none or too many.
int columnOfReference(QStringView reference)
{
    int column = 0;
    int letters = 0;
    // Base 26 with A as 1: for "AB12" column goes 1, then 1 * 26 + 2 = 28, and the result is 27.
    // Reading stops at the first character that is not a letter.
    for (QChar c : reference) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            column = column * 26 + (c.unicode() - 'A' + 1);
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            column = column * 26 + (c.unicode() - 'a' + 1);
        else
            break;
        // The cap also keeps column from overflowing; "ZZZ" gives 18277.
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

// Collects the text of <t> elements inside the current element, leaving out phonetic runs.
class RunText {
public:
    void take(const XmlPartReader& xml)
    {
        if (xml.isStart()) {
            if (xml.name() == QLatin1String("rPh"))
                m_phoneticDepth = xml.depth();
            else if (xml.name() == QLatin1String("t") && m_phoneticDepth == 0)
                m_inText = true;
        } else if (xml.isEnd()) {
            // XmlPartReader has already lowered its depth at an end tag: an rPh opened at depth 4
            // closes with depth() at 3. Zero can mark "outside" because a start tag has depth 1 or
            // more.
            if (xml.name() == QLatin1String("rPh") && xml.depth() + 1 == m_phoneticDepth)
                m_phoneticDepth = 0;
            else if (xml.name() == QLatin1String("t"))
                m_inText = false;
        } else if (m_inText) {
            // Appended, because an item with rich text has one t element for each run.
            m_text += xml.text();
        }
    }
    QString result()
    {
        QString text = decodeEscapes(std::move(m_text));
        // Puts the moved-from string into a known empty state, as the same object collects the
        // next item or cell.
        m_text.clear();
        return text;
    }

private:
    QString m_text;
    bool m_inText = false;
    int m_phoneticDepth = 0;
};

} // namespace

XlsxSheetParser::XlsxSheetParser(const QStringList& sharedStrings, const QList<bool>& dateStyles, bool date1904)
    : m_sharedStrings(sharedStrings)
    , m_dateStyles(dateStyles)
    , m_date1904(date1904)
{
}

QStringList XlsxSheetParser::readSharedStrings(XmlPartReader& xml, const QString& archivePath)
{
    QStringList strings;
    RunText run;
    bool inItem = false;
    while (xml.next()) {
        if (xml.isStart() && xml.name() == QLatin1String("si")) {
            if (strings.size() >= SheetLimits::maxSharedStrings)
                throw SheetReadError::tooLarge(archivePath);
            inItem = true;
        } else if (xml.isEnd() && xml.name() == QLatin1String("si")) {
            // An empty item is added too: cells refer to strings by position, so a skipped one
            // would shift all that follow.
            strings << run.result();
            inItem = false;
        } else if (inItem) {
            run.take(xml);
        }
    }
    return strings;
}

SheetContent XlsxSheetParser::readSheet(XmlPartReader& xml, const QString& name)
{
    bool inData = false;
    bool inCell = false;
    bool inValue = false;
    RunText inlineRun;
    while (xml.next()) {
        QStringView element = xml.name();
        if (xml.isStart()) {
            if (element == QLatin1String("sheetData")) {
                inData = true;
            } else if (inData && element == QLatin1String("row")) {
                startRow(xml);
            } else if (inData && element == QLatin1String("c") && m_row >= 0) {
                // Reached only after a row has started; a c element before that has no row to go
                // to and is ignored.
                startCell(xml);
                inCell = true;
            } else if (inCell && element == QLatin1String("v")) {
                inValue = true;
            } else if (inCell) {
                // Receives everything else in the cell, formulas included, but RunText keeps only
                // what stands in t elements.
                inlineRun.take(xml);
            }
        } else if (xml.isEnd()) {
            if (element == QLatin1String("sheetData")) {
                inData = false;
            } else if (inCell && element == QLatin1String("c")) {
                // Taken for every cell type, since result() also empties the run for the next
                // cell.
                m_cell.inlineText = inlineRun.result();
                m_builder.put(m_row, m_cell.column, cellValue(xml));
                inCell = false;
            } else if (inValue && element == QLatin1String("v")) {
                inValue = false;
            } else if (inCell) {
                inlineRun.take(xml);
            }
        } else if (inValue) {
            m_cell.value += xml.text();
        } else if (inCell) {
            inlineRun.take(xml);
        }
    }
    return m_builder.finish(name);
}

void XlsxSheetParser::startRow(XmlPartReader& xml)
{
    QStringView number = xml.attribute(QLatin1String("r"));
    if (number.isEmpty()) {
        // A row without a number follows the previous one; m_row starts at -1, so the first
        // becomes 0.
        ++m_row;
    } else {
        bool ok = false;
        int row = number.toInt(&ok);
        if (!ok || row < 1)
            xml.fail(QStringLiteral("行号无效"));
        m_row = row - 1;
    }
    // Lets a first cell without a reference land in column 0.
    m_lastColumn = -1;
}

void XlsxSheetParser::startCell(XmlPartReader& xml)
{
    m_cell = PendingCell();
    QStringView reference = xml.attribute(QLatin1String("r"));
    // After a cell at "C3" (column 2), one without a reference gets column 3. The row digits of a
    // reference are not used.
    m_cell.column = reference.isEmpty() ? m_lastColumn + 1 : columnOfReference(reference);
    if (m_cell.column < 0)
        xml.fail(QStringLiteral("单元格位置无效"));
    m_lastColumn = m_cell.column;
    m_cell.type = xml.attribute(QLatin1String("t")).toString();
    QStringView style = xml.attribute(QLatin1String("s"));
    m_cell.style = style.isEmpty() ? 0 : style.toInt();
}

QVariant XlsxSheetParser::cellValue(const XmlPartReader& xml) const
{
    const QString& type = m_cell.type;
    if (type == QLatin1String("inlineStr"))
        return m_cell.inlineText;
    // A cell that has only a style gives an invalid QVariant, not zero or an empty string.
    if (m_cell.value.isEmpty())
        return {};
    if (type == QLatin1String("s")) {
        bool ok = false;
        // The value is a position in the shared-string table and must be checked before indexing;
        // without a table any such cell fails.
        int index = m_cell.value.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= m_sharedStrings.size())
            xml.fail(QStringLiteral("共享字符串编号无效"));
        return m_sharedStrings[index];
    }
    // Formula text and error values such as "#DIV/0!" are both kept as text.
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return decodeEscapes(m_cell.value);
    if (type == QLatin1String("b"))
        return m_cell.value.trimmed() == QLatin1String("1") || m_cell.value.trimmed() == QLatin1String("true");
    if (type == QLatin1String("d")) {
        // Keeps the date part only: "2024-03-05T08:30:00" is cut to "2024-03-05". What does not
        // parse stays as text.
        QDate date = QDate::fromString(m_cell.value.trimmed().left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant(m_cell.value);
    }
    return numberValue(xml);
}

QVariant XlsxSheetParser::numberValue(const XmlPartReader& xml) const
{
    bool ok = false;
    double number = m_cell.value.trimmed().toDouble(&ok);
    if (!ok)
        xml.fail(QStringLiteral("单元格数值无效"));
    // A style index outside the list, as when the package has no styles part, leaves a plain
    // number.
    if (m_cell.style >= 0 && m_cell.style < m_dateStyles.size() && m_dateStyles[m_cell.style])
        return SpreadsheetDates::fromSerial(number, m_date1904);
    return number;
}
