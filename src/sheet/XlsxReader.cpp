/*
 * Turns the first sheet of an .xlsx package into a SheetContent. readFirstSheet checks the leading
 * bytes, opens the archive, then follows relationship parts from the package to the workbook and
 * from the workbook to the sheet, the styles and the shared strings. Styles and strings are loaded
 * before the sheet because its cells refer to them by index. Each helper opens its part, reads it
 * to the end and releases it before the next is opened, since the archive handle has one current
 * entry.
 */
#include "sheet/XlsxReader.h"

#include "sheet/SheetReadError.h"
#include "sheet/SpreadsheetDates.h"
#include "sheet/XlsxSheetParser.h"
#include "sheet/XmlPartReader.h"
#include "sheet/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

const QByteArray zipMagic("PK\x03\x04", 4);
const QByteArray compoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// A relationship target as a part name, or empty when it points outside the package.
QString resolvePart(const QString& sourcePart, const QString& target)
{
    // Decoded before the checks below, so that an encoded "%2E%2E/" is judged as "../".
    QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    QString combined;
    if (decoded.startsWith(QLatin1Char('/'))) {
        combined = decoded.mid(1);
    } else {
        // A relative target starts in the folder of the source part: "worksheets/sheet1.xml" named
        // by "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml".
        qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
        combined = slash < 0 ? decoded : sourcePart.left(slash + 1) + decoded;
    }
    // Folds inner "..", so "xl/../docProps/app.xml" becomes "docProps/app.xml"; one that climbs
    // above the package root stays in front and is refused below. A colon would mean a drive or a
    // URL scheme.
    QString cleaned = QDir::cleanPath(combined);
    if (cleaned.isEmpty() || cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../"))
        || cleaned.startsWith(QLatin1Char('/')) || cleaned.contains(QLatin1Char(':')))
        return {};
    return cleaned;
}

QString relationshipsPartOf(const QString& sourcePart)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". For an empty source the index is -1,
    // both pieces are empty and the result is "_rels/.rels", the package's own relationships.
    qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    return sourcePart.left(slash + 1) + QStringLiteral("_rels/") + sourcePart.mid(slash + 1) + QStringLiteral(".rels");
}

bool isTrue(QStringView value)
{
    return value == QLatin1String("1") || value == QLatin1String("true");
}

} // namespace

SheetContent XlsxReader::readFirstSheet(const QString& path) const
{
    requireReadableFile(path);
    // Comes before the zip is opened, so that an old-format workbook gets its own error instead of
    // the general one.
    checkSignature(path);
    ZipArchive zip(path);

    Relationships package = readRelationships(zip, path, QString());
    QString workbookPart = partOfType(package, u"/officeDocument");
    // The usual location serves when no relationship leads to a workbook; the contains check then
    // decides.
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip.contains(workbookPart))
        throw SheetReadError::damaged(path, QStringLiteral("缺少工作簿"));
    Workbook workbook = readWorkbook(zip, path, workbookPart);
    Relationships parts = readRelationships(zip, path, workbookPart);

    // An unknown id yields a default Relationship with an empty part, so a dangling reference ends
    // in the same error as an absent sheet.
    QString sheetPart = parts.value(workbook.sheetId).part;
    if (sheetPart.isEmpty() || !zip.contains(sheetPart))
        throw SheetReadError::damaged(path, QStringLiteral("缺少工作表“%1”").arg(workbook.sheetName));
    QList<bool> dateStyles = readDateStyles(zip, path, partOfType(parts, u"/styles"));
    QStringList strings = readSharedStrings(zip, path, partOfType(parts, u"/sharedStrings"));

    // The parser keeps references to strings and dateStyles, so both must outlive it.
    XlsxSheetParser parser(strings, dateStyles, workbook.date1904);
    std::unique_ptr<ZipEntryStream> entry = zip.open(sheetPart);
    XmlPartReader xml(*entry, path, sheetPart);
    return parser.readSheet(xml, workbook.sheetName);
}

void XlsxReader::checkSignature(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetReadError::unreadable(path);
    // Reads as many bytes as the longer signature needs. A file shorter than four bytes matches
    // neither and is reported as not xlsx.
    QByteArray start = file.read(compoundFileMagic.size());
    if (start.startsWith(compoundFileMagic))
        throw SheetReadError::xlsInsteadOfXlsx(path);
    if (!start.startsWith(zipMagic))
        throw SheetReadError::notXlsx(path);
}

// Relationships of sourcePart (of the package itself when empty), by id. A missing
// relationships part gives none.
XlsxReader::Relationships XlsxReader::readRelationships(ZipArchive& zip, const QString& path, const QString& sourcePart)
{
    Relationships relationships;
    QString part = relationshipsPartOf(sourcePart);
    if (!zip.contains(part))
        return relationships;
    std::unique_ptr<ZipEntryStream> entry = zip.open(part);
    XmlPartReader xml(*entry, path, part);
    while (xml.next()) {
        if (!xml.isStart() || xml.name() != QLatin1String("Relationship"))
            continue;
        if (xml.attribute(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        // Resolved against the source part, not against the folder of the .rels part that holds
        // the target.
        QString target = resolvePart(sourcePart, xml.attribute(QLatin1String("Target")).toString());
        relationships.insert(
            xml.attribute(QLatin1String("Id")).toString(), { xml.attribute(QLatin1String("Type")).toString(), target });
    }
    return relationships;
}

// Compares only the end of the type URI, because transitional and strict files put different
// prefixes before the same ending. Without a match the result is empty, which callers treat as an
// absent part.
QString XlsxReader::partOfType(const Relationships& relationships, QStringView typeEnding)
{
    for (const Relationship& relationship : relationships) {
        if (relationship.type.endsWith(typeEnding))
            return relationship.part;
    }
    return {};
}

XlsxReader::Workbook XlsxReader::readWorkbook(ZipArchive& zip, const QString& path, const QString& part)
{
    Workbook workbook;
    bool sheetFound = false;
    std::unique_ptr<ZipEntryStream> entry = zip.open(part);
    XmlPartReader xml(*entry, path, part);
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            workbook.date1904 = isTrue(xml.attribute(QLatin1String("date1904")));
        } else if (xml.name() == QLatin1String("sheet") && !sheetFound) {
            // Later sheet elements are passed over, but the loop still runs to the end, so broken
            // XML further on is reported.
            sheetFound = true;
            workbook.sheetName = xml.attribute(QLatin1String("name")).toString();
            workbook.sheetId = xml.relationshipId();
        }
    }
    if (!sheetFound)
        throw SheetReadError::damaged(path, QStringLiteral("工作簿中没有工作表"));
    return workbook;
}

// For each cell style (cellXfs entry) whether it shows numbers as dates.
QList<bool> XlsxReader::readDateStyles(ZipArchive& zip, const QString& path, const QString& part)
{
    QList<bool> dateStyles;
    if (part.isEmpty() || !zip.contains(part))
        return dateStyles;
    QHash<int, bool> customFormats;
    // Kept in cellXfs order: the position in this list is the style index that cells carry.
    QList<int> formatIds;
    bool inCellStyles = false;
    std::unique_ptr<ZipEntryStream> entry = zip.open(part);
    XmlPartReader xml(*entry, path, part);
    while (xml.next()) {
        if (xml.isStart() && xml.name() == QLatin1String("numFmt")) {
            customFormats.insert(xml.attribute(QLatin1String("numFmtId")).toInt(),
                SpreadsheetDates::isDateFormatCode(xml.attribute(QLatin1String("formatCode")).toString()));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            // Handles both the start and the end tag. xf elements also occur in cellStyleXfs, and
            // counting those would shift every style index.
            inCellStyles = xml.isStart();
        } else if (inCellStyles && xml.isStart() && xml.name() == QLatin1String("xf")) {
            formatIds << xml.attribute(QLatin1String("numFmtId")).toInt();
        }
    }
    dateStyles.reserve(formatIds.size());
    // Resolved only after the whole part is read, so the order of its sections does not matter.
    // With ids 0 and 176 and only 176 declared, the first is judged by isBuiltInDateFormat and the
    // second by its format code.
    for (int id : formatIds)
        dateStyles << customFormats.value(id, SpreadsheetDates::isBuiltInDateFormat(id));
    return dateStyles;
}

QStringList XlsxReader::readSharedStrings(ZipArchive& zip, const QString& path, const QString& part)
{
    if (part.isEmpty() || !zip.contains(part))
        return {};
    std::unique_ptr<ZipEntryStream> entry = zip.open(part);
    XmlPartReader xml(*entry, path, part);
    return XlsxSheetParser::readSharedStrings(xml, path);
}
