/*
 * Feeds SheetReader with spreadsheets and checks the cells, names and extents it returns or the
 * message of the SheetReadError it throws. Small helpers build XML text, packageParts joins it
 * into the parts of an .xlsx package, and zipBytes packs those into bytes that travel as a test
 * column. The test function then puts the bytes into the shared temporary folder and reads them
 * back by path. A second source is the staff sheet, which initTestCase writes with libxlsxwriter
 * before the data functions use it; its .xls twin is a stored fixture. SpreadsheetDates is also
 * tested directly, without a file.
 */
#include "sheet/SheetReadError.h"
#include "sheet/SheetReader.h"
#include "sheet/SpreadsheetDates.h"

#include <QtEndian>
#include <QtTest>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace {

// One entry of a zip archive: its path inside the archive, with forward slashes, and its bytes
// before packing.
struct ZipPart {
    QString name;
    QByteArray data;
};

// The CRC-32 that zip uses, worked out bit by bit. It is needed up front because minizip wants the
// checksum when an encrypted entry is opened, before the data has been written.
quint32 crc32Of(const QByteArray& data)
{
    // Starting from all ones makes leading zero bytes count; the inversion at the end belongs to
    // the same definition. Empty data therefore gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data) {
        crc ^= quint8(byte);
        // The mask 0u - (crc & 1u) is all ones when the lowest bit is set and 0 otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Packs the parts in list order, so a reader meets them in that order. With a password the entries
// are encrypted; a null one leaves them plain.
void writeZip(const QString& path, const QList<ZipPart>& parts, const char* password = nullptr)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    for (const ZipPart& part : parts) {
        zip_fileinfo info {};
        // The negative window size asks for raw deflate data, without the zlib header that a zip
        // entry must not have.
        QCOMPARE(zipOpenNewFileInZip3_64(zip, part.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password,
                     crc32Of(part.data), 0),
            ZIP_OK);
        QCOMPARE(zipWriteInFileInZip(zip, part.data.constData(), unsigned(part.data.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory at the end of the file; without it no zip reader would
    // find the entries.
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// Gives an empty array when the file cannot be opened, so a caller can't tell that from an empty
// file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// minizip works on files here, so the archive goes through a temporary folder. The bytes are read
// before the folder's destructor removes it on return.
QByteArray zipBytes(const QList<ZipPart>& parts, const char* password = nullptr)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("parts.zip"));
    writeZip(path, parts, password);
    return fileBytes(path);
}

// A copy of the archive whose entry `name` declares `declaredSize` as its unpacked size while
// its packed data stays what it is.
QByteArray withDeclaredSize(const QByteArray& archive, const QString& name, quint64 declaredSize)
{
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("honest.zip"));
    QString target = dir.filePath(QStringLiteral("lying.zip"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        return {};
    // Closing flushes QFile's buffer, so that minizip, which opens the file by name, sees the
    // whole archive.
    file.close();
    unzFile in = unzOpen64(QFile::encodeName(source).constData());
    zipFile out = zipOpen64(QFile::encodeName(target).constData(), APPEND_STATUS_CREATE);
    // Copies entry after entry in the order of the source archive, so the two differ in the
    // declared size and not in layout.
    for (int status = unzGoToFirstFile(in); status == UNZ_OK; status = unzGoToNextFile(in)) {
        unz_file_info64 info {};
        char entryName[256] = {};
        unzGetCurrentFileInfo64(in, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0);
        int method = 0;
        int level = 0;
        // The last argument, 1, opens the entry raw: the read below gives the bytes still packed,
        // and method and level are filled in to be handed on to the copy.
        unzOpenCurrentFile2(in, &method, &level, 1);
        // Sized by the packed length, since nothing is unpacked here. The unpacked length would be
        // wrong for a raw read.
        QByteArray packed(qsizetype(info.compressed_size), Qt::Uninitialized);
        unzReadCurrentFile(in, packed.data(), unsigned(packed.size()));
        unzCloseCurrentFile(in);
        zip_fileinfo zipInfo {};
        // Raw again, so the packed bytes are stored as they come. Without it they would be
        // deflated a second time and the entry would no longer unpack to XML.
        zipOpenNewFileInZip2(out, entryName, &zipInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1);
        zipWriteInFileInZip(out, packed.constData(), unsigned(packed.size()));
        bool lie = QString::fromUtf8(entryName) == name;
        // A raw entry gets its unpacked size and checksum from the caller, as minizip never sees
        // the unpacked data. This is where the false size goes in; the checksum stays the true
        // one.
        zipCloseFileInZipRaw64(out, lie ? declaredSize : info.uncompressed_size, info.crc);
    }
    unzClose(in);
    zipClose(out, nullptr);
    return fileBytes(target);
}

// The namespace of workbook, worksheet, shared strings and styles. Being a plain pointer, it needs
// a QByteArray as the other operand of + wherever it is joined to a literal.
const char* mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Binds the same namespace twice, as the default and to the prefix x, so that row and x:row name
// the same element. The prefixed test case depends on that.
QByteArray worksheet(const QByteArray& body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"")
        + mainNamespace + "\" xmlns:x=\"" + mainNamespace + "\">" + body + "</worksheet>";
}

QByteArray sheetData(const QByteArray& rows)
{
    return worksheet("<sheetData>" + rows + "</sheetData>");
}

// Takes complete si elements. Their order matters: a cell with t="s" holds the position in this
// list, counted from 0.
QByteArray sharedStrings(const QByteArray& items)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + mainNamespace + "\">" + items
        + "</sst>";
}

// cellXfs with one xf per number format id given, after the default xf 0.
QByteArray styles(const QByteArray& numFmts, const QList<int>& formatIds, const QByteArray& cellStyleXfs = {})
{
    // This default entry takes index 0, so a cell with s="1" gets the first id of formatIds. With
    // { 14 } the list is 0, 14 and s="1" means format 14.
    QByteArray xfs = "<xf numFmtId=\"0\"/>";
    for (int id : formatIds)
        xfs += "<xf numFmtId=\"" + QByteArray::number(id) + "\" applyNumberFormat=\"1\"/>";
    // cellStyleXfs is placed before cellXfs. A reader that counted xf elements without regard to
    // their parent would then look up a cell's style in the wrong list.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"") + mainNamespace + "\">"
        + (numFmts.isEmpty() ? QByteArray() : "<numFmts>" + numFmts + "</numFmts>") + cellStyleXfs + "<cellXfs>" + xfs
        + "</cellXfs></styleSheet>";
}

// What varies between the packages under test. A null array leaves the part out of the archive, so
// a default Package has a workbook but no sheet, strings or styles.
struct Package {
    QByteArray sheet;
    QByteArray strings;
    QByteArray styleSheet;
    bool date1904 = false;
    // Relative to the folder xl, where the workbook lies. Changing it moves the reference alone:
    // packageParts still stores the sheet under xl/worksheets/sheet1.xml.
    QByteArray sheetTarget = "worksheets/sheet1.xml";
    // When false, the workbook part is there but names no sheet.
    bool withSheetList = true;
};

// Builds the chain a reader has to follow: _rels/.rels leads to the workbook, the workbook's sheet
// entry holds an r:id, and workbook.xml.rels turns that id into the path of the sheet part.
QList<ZipPart> packageParts(const Package& package)
{
    const QByteArray relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\""
        + relNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    QByteArray sheets
        = package.withSheetList ? "<sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" : "";
    QByteArray workbook = QByteArray("<?xml version=\"1.0\"?><workbook xmlns=\"") + mainNamespace + "\" xmlns:r=\""
        + relNs + "\">" + (package.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") + sheets
        + "</workbook>";
    // Strings and styles are declared here even when their parts are left out, so a reader has to
    // cope with a target that isn't there. The styles target starts with a slash and counts from
    // the package root, while the others count from xl; both forms must resolve.
    QByteArray workbookRels = "<?xml version=\"1.0\"?><Relationships "
                              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\""
        + relNs + "/worksheet\" Target=\"" + package.sheetTarget + "\"/>" + "<Relationship Id=\"rId2\" Type=\"" + relNs
        + "/sharedStrings\" Target=\"sharedStrings.xml\"/>" + "<Relationship Id=\"rId3\" Type=\"" + relNs
        + "/styles\" Target=\"/xl/styles.xml\"/></Relationships>";
    QList<ZipPart> parts { { QStringLiteral("_rels/.rels"), rels }, { QStringLiteral("xl/workbook.xml"), workbook },
        { QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels } };
    // Tests for null, not for empty: an array that is empty but not null would still become an
    // entry of length 0.
    if (!package.sheet.isNull())
        parts.append({ QStringLiteral("xl/worksheets/sheet1.xml"), package.sheet });
    if (!package.strings.isNull())
        parts.append({ QStringLiteral("xl/sharedStrings.xml"), package.strings });
    if (!package.styleSheet.isNull())
        parts.append({ QStringLiteral("xl/styles.xml"), package.styleSheet });
    return parts;
}

QByteArray xlsxBytes(const Package& package)
{
    return zipBytes(packageParts(package));
}

// The staff sheet of fixtures/staff.xls, written by the library the program exports with.
void writeStaffXlsx(const QString& path)
{
    // Rows and columns count from 0 in these calls, as in SheetContent::cell, so row 1, column 3
    // is the cell D2. A change to a value here must be matched in the .xls fixture, because both
    // formats are held against one list of expected cells.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "人员");
    lxw_format* day = workbook_add_format(book);
    format_set_num_format(day, "yyyy-mm-dd");
    lxw_format* chineseDay = workbook_add_format(book);
    format_set_num_format(chineseDay, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
    const char* headers[] = { "编号", "姓名", "出生日期", "工龄", "备注" };
    for (lxw_col_t column = 0; column < 5; ++column)
        worksheet_write_string(sheet, 0, column, headers[column], nullptr);
    lxw_datetime born1 { 1985, 3, 7, 0, 0, 0 };
    // The time of 08:30 is there to be dropped: the reader is expected to give the day alone.
    lxw_datetime stamp2 { 2001, 10, 1, 8, 30, 0 };
    lxw_datetime born3 { 1990, 12, 31, 0, 0, 0 };
    worksheet_write_string(sheet, 1, 0, "A001", nullptr);
    worksheet_write_string(sheet, 1, 1, "张三", nullptr);
    worksheet_write_datetime(sheet, 1, 2, &born1, day);
    worksheet_write_number(sheet, 1, 3, 12, nullptr);
    worksheet_write_string(sheet, 1, 4, "技术骨干", nullptr);
    worksheet_write_string(sheet, 2, 0, "A002", nullptr);
    worksheet_write_string(sheet, 2, 1, "李四", nullptr);
    // Column 2 of this row is left unwritten on purpose; it serves as the empty cell between
    // filled ones.
    worksheet_write_number(sheet, 2, 3, 3.5, nullptr);
    worksheet_write_datetime(sheet, 2, 4, &stamp2, stamp);
    worksheet_write_string(sheet, 3, 0, "A003", nullptr);
    worksheet_write_string(sheet, 3, 1, "王五", nullptr);
    worksheet_write_datetime(sheet, 3, 2, &born3, chineseDay);
    // libxlsxwriter does not calculate, so the result is passed along with the formula. D2 holds
    // 12, hence 13, and that stored number is what the reader must return.
    worksheet_write_formula_num(sheet, 3, 3, "=D2+1", nullptr, 13);
    // Nothing is on disk before this call; it writes the file and frees the workbook with its
    // sheets and formats.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

// REPO_DIR must be a string literal set by the build, since it is joined to the next literal at
// compile time.
QString fixturePath(const QString& name)
{
    return QStringLiteral(REPO_DIR "/tests/sheet/fixtures/") + name;
}

// Returns the reader's message, or an empty string when the file was read without complaint. A
// test that looks for a non-empty text therefore fails on a file that is wrongly accepted.
// Exceptions of other types pass through to QTest.
QString errorOf(const QString& path)
{
    try {
        SheetReader::read(path);
    } catch (const SheetReadError& error) {
        return error.message();
    }
    return {};
}

} // namespace

// Most tests come in pairs: the function ending in _data fills the table, and QTest runs its
// partner once for each row.
class SheetReaderTest : public QObject {
    Q_OBJECT

private:
    // Holds the files the tests write and is removed with the test object, so paths into it are
    // valid for the whole run.
    QTemporaryDir m_dir;

    // Replaces an earlier file of the same name and returns its path, or an empty string if
    // writing failed. The local QFile is closed on return, so the content is on disk before the
    // caller reads it.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            return {};
        return path;
    }

    // Gives just the path; the file is there once initTestCase has run.
    QString staffXlsx()
    {
        return m_dir.filePath(QStringLiteral("staff.xlsx"));
    }

private slots:
    // QTest runs this before the first data function, so those may already open the staff sheet.
    // If a check fails here, the tests are not run.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeStaffXlsx(staffXlsx());
        QVERIFY(QFile::exists(fixturePath(QStringLiteral("staff.xls"))));
    }

    void staff_sheet_cells_keep_their_kind_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("expected");
        // Coordinates count from 0 and include the header row. An invalid QVariant stands for an
        // empty cell.
        struct Case {
            const char* name;
            int row;
            int column;
            QVariant expected;
        };
        const QList<Case> cases {
            { "Chinese header", 0, 2, QStringLiteral("出生日期") },
            { "text number", 1, 0, QStringLiteral("A001") },
            { "Chinese text", 1, 1, QStringLiteral("张三") },
            { "date formatted yyyy-mm-dd", 1, 2, QDate(1985, 3, 7) },
            { "whole number", 1, 3, 12.0 },
            { "empty cell between filled ones", 2, 2, QVariant() },
            { "fraction", 2, 3, 3.5 },
            { "date and time keeps the day", 2, 4, QDate(2001, 10, 1) },
            { "date in Chinese custom format", 3, 2, QDate(1990, 12, 31) },
            { "empty last cell of a row", 3, 4, QVariant() },
            { "outside the sheet", 9, 9, QVariant() },
        };
        // The same 11 cases run for both formats, which makes 22 rows; the two formula rows below
        // stand apart because there the formats differ.
        for (const char* format : { "xlsx", "xls" }) {
            for (const Case& c : cases)
                QTest::addRow("%s: %s", format, c.name) << format << c.row << c.column << c.expected;
        }
        QTest::addRow("xlsx: formula gives its stored result") << "xlsx" << 3 << 3 << QVariant(13.0);
        // The .xls library reads no formula results: such a cell comes out empty.
        QTest::addRow("xls: formula cell is empty") << "xls" << 3 << 3 << QVariant();
    }

    void staff_sheet_cells_keep_their_kind()
    {
        QFETCH(QString, format);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, expected);
        QString path = format == QLatin1String("xls") ? fixturePath(QStringLiteral("staff.xls")) : staffXlsx();
        SheetContent sheet = SheetReader::read(path);
        QVariant cell = sheet.cell(row, column);
        // The type is compared first because QVariant's equality works across number types: an int
        // 12 would equal the double 12.0, and a boolean could pass for a number.
        QCOMPARE(cell.typeId(), expected.typeId());
        QCOMPARE(cell, expected);
    }

    void staff_sheet_has_its_name_and_extent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("xlsx") << staffXlsx();
        QTest::newRow("xls") << fixturePath(QStringLiteral("staff.xls"));
    }

    // Besides the extent, this pins how text() renders values: dates in ISO form, whole numbers
    // without a decimal point, empty cells as an empty string.
    void staff_sheet_has_its_name_and_extent()
    {
        QFETCH(QString, path);
        SheetContent sheet = SheetReader::read(path);
        QCOMPARE(sheet.name, QStringLiteral("人员"));
        QCOMPARE(sheet.rowCount(), 4);
        QCOMPARE(sheet.columnCount(), 5);
        QCOMPARE(sheet.firstUsedRow(), 0);
        QCOMPARE(sheet.lastUsedRow(), 3);
        QCOMPARE(sheet.text(1, 2), QStringLiteral("1985-03-07"));
        QCOMPARE(sheet.text(1, 3), QStringLiteral("12"));
        QCOMPARE(sheet.text(2, 3), QStringLiteral("3.5"));
        QCOMPARE(sheet.text(2, 2), QString());
    }

    // The .xls structure check walks shared strings across CONTINUE records; a real file whose
    // table spans several records must still read in full.
    void xls_with_shared_strings_beyond_one_record_reads_in_full()
    {
        SheetContent sheet = SheetReader::read(fixturePath(QStringLiteral("long_shared_strings.xls")));
        // A header and 120 people, so row r holds person r - 1; the loop below relies on that
        // shift.
        QCOMPARE(sheet.rowCount(), 121);
        QCOMPARE(sheet.text(0, 0), QStringLiteral("姓名"));
        // Nine characters repeated 12 times make 108. The row's number added at the end makes the
        // checked texts differ, so a string taken from the wrong place in the table would be
        // noticed.
        const QString said = QStringLiteral("很长的一段说明文字").repeated(12);
        for (int row : { 1, 60, 120 }) {
            QCOMPARE(sheet.text(row, 0), QStringLiteral("人员%1").arg(row - 1));
            QCOMPARE(sheet.text(row, 1), said + QString::number(row - 1));
        }
    }

    void reader_is_chosen_by_extension_in_any_case_and_path_may_be_chinese_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case XLSX, Chinese name") << staffXlsx() << "人员名单.XLSX";
        QTest::newRow("mixed-case Xls, Chinese name") << fixturePath(QStringLiteral("staff.xls")) << "人员名单.Xls";
    }

    void reader_is_chosen_by_extension_in_any_case_and_path_may_be_chinese()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QString copy = m_dir.filePath(name);
        // QFile::copy does not overwrite, so a file already under that name has to go first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(source, copy));
        QCOMPARE(SheetReader::read(copy).text(1, 1), QStringLiteral("张三"));
    }

    void cell_forms_of_the_xml_format_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("expected");
        auto add = [](const char* name, const Package& package, int row, int column, const QVariant& expected) {
            QTest::newRow(name) << xlsxBytes(package) << row << column << expected;
        };
        // One cell, A1, with s="1", which picks formatId from the list that styles() builds. The
        // number stays the same while the format decides whether it is read as a date.
        auto numberWithFormat = [](const QByteArray& value, const QByteArray& numFmts, int formatId) {
            Package package;
            package.sheet = sheetData("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>" + value + "</v></c></row>");
            package.styleSheet = styles(numFmts, { formatId });
            return package;
        };
        // Index 1 selects the second item, so the case also shows that items are counted by si and
        // not by t. The blank after 三 must survive, and the t inside rPh must not be joined on, or
        // the text would end in zhang.
        Package rich;
        rich.sheet = sheetData("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>");
        rich.strings
            = sharedStrings("<si><t>首</t></si><si><r><t>张</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">三 "
                            "</t></r><rPh sb=\"0\" eb=\"1\"><t>zhang</t></rPh></si>");
        add("rich text runs joined, phonetic hint left out", rich, 0, 0, QStringLiteral("张三 "));
        Package escaped;
        // In this format _xHHHH_ writes a character by its hexadecimal code; 000A is the line
        // feed.
        escaped.sheet = sheetData("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
        escaped.strings = sharedStrings("<si><t>甲_x000A_乙</t></si>");
        add("escaped control character", escaped, 0, 0, QStringLiteral("甲\n乙"));
        Package inlined;
        inlined.sheet = sheetData("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>内联</t></is></c></row>");
        add("inline string", inlined, 1, 1, QStringLiteral("内联"));
        Package flags;
        // Five cells whose t attribute, or its absence, decides the kind. Where a formula is
        // present, the value in v counts and the text in f must not leak into the cell.
        flags.sheet
            = sheetData("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"e\"><v>#DIV/0!</v></c>"
                        "<c r=\"C1\" t=\"str\"><f>A2&amp;\"x\"</f><v>ab</v></c><c r=\"D1\"><f>1+2</f><v>3</v></c>"
                        "<c r=\"E1\" t=\"d\"><v>2020-02-29T00:00:00</v></c></row>");
        add("boolean", flags, 0, 0, true);
        add("error value as its text", flags, 0, 1, QStringLiteral("#DIV/0!"));
        add("text result of a formula", flags, 0, 2, QStringLiteral("ab"));
        add("number result of a formula", flags, 0, 3, 3.0);
        add("ISO date cell", flags, 0, 4, QDate(2020, 2, 29));
        Package unnumbered;
        // Without r attributes, position comes from counting: the second cell of a row is column 1
        // and the second row is row 1.
        unnumbered.sheet = sheetData("<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>");
        add("cells without references follow each other", unnumbered, 0, 1, 2.0);
        add("rows without numbers follow each other", unnumbered, 1, 0, 3.0);
        Package prefixed;
        prefixed.sheet
            = worksheet("<x:sheetData><x:row r=\"2\"><x:c r=\"C2\"><x:v>7</x:v></x:c></x:row></x:sheetData>");
        add("prefixed element names", prefixed, 1, 2, 7.0);
        Package emptyText;
        emptyText.sheet = sheetData("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
        // The string exists but has no characters; the cell is expected to be invalid, the same as
        // one that was never written.
        emptyText.strings = sharedStrings("<si><t></t></si>");
        add("empty text is an empty cell", emptyText, 0, 0, QVariant());
        Package untrusted;
        // The declared range spans 1048576 rows by 16384 columns, about 17 billion cells, around a
        // single value. A reader that reserved space by it, or held it against its limits, would
        // fail on this small sheet.
        untrusted.sheet = worksheet("<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>5</v></c>"
                                    "</row></sheetData>");
        add("declared dimension is not trusted", untrusted, 0, 0, 5.0);

        add("built-in date format", numberWithFormat("45000", {}, 14), 0, 0, QDate(2023, 3, 15));
        add("built-in Chinese date format", numberWithFormat("45000", {}, 31), 0, 0, QDate(2023, 3, 15));
        // The fraction .75 is 18:00 and is dropped; the next case has no whole day at all and so
        // comes out as a time in text form.
        add("date and time format drops the time", numberWithFormat("45000.75", {}, 22), 0, 0, QDate(2023, 3, 15));
        add("time of day alone", numberWithFormat("0.5", {}, 20), 0, 0, QStringLiteral("12:00:00"));
        add("custom Chinese date format",
            numberWithFormat("45000",
                "<numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>", 164),
            0, 0, QDate(2023, 3, 15));
        add("d only inside quotes is no date",
            numberWithFormat("45000", "<numFmt numFmtId=\"164\" formatCode=\"0&quot;d&quot;\"/>", 164), 0, 0, 45000.0);
        // The d in Red stands inside square brackets and must not count as a day.
        add("colour section is no date",
            numberWithFormat("45000", "<numFmt numFmtId=\"164\" formatCode=\"[Red]0.00\"/>", 164), 0, 0, 45000.0);
        add("plain number format", numberWithFormat("45000", {}, 2), 0, 0, 45000.0);
        // Both entries of cellStyleXfs carry date format 14, while the cell's own entry in cellXfs
        // has format 0. Looking up s="1" in the wrong list would turn 45000 into a date.
        Package cellStyleOnly = numberWithFormat("45000", {}, 0);
        cellStyleOnly.styleSheet
            = styles({}, { 0 }, "<cellStyleXfs><xf numFmtId=\"14\"/><xf numFmtId=\"14\"/></cellStyleXfs>");
        add("formats of named styles do not count", cellStyleOnly, 0, 0, 45000.0);
        // In the 1904 system day 0 is 1 January 1904, so serial 1 is the day after.
        Package system1904 = numberWithFormat("1", {}, 14);
        system1904.date1904 = true;
        add("1904 date system", system1904, 0, 0, QDate(1904, 1, 2));
    }

    void cell_forms_of_the_xml_format()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, expected);
        // The rows share one file name; writeFile truncates it, so nothing of the row before is
        // left.
        QString path = writeFile(QStringLiteral("form.xlsx"), content);
        SheetContent sheet = SheetReader::read(path);
        QCOMPARE(sheet.name, QStringLiteral("名单"));
        QCOMPARE(sheet.cell(row, column).typeId(), expected.typeId());
        QCOMPARE(sheet.cell(row, column), expected);
    }

    void date_format_codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("iso day") << "yyyy-mm-dd" << true;
        QTest::newRow("Chinese day") << "yyyy\"年\"m\"月\"d\"日\"" << true;
        QTest::newRow("time") << "h:mm:ss" << true;
        // Square brackets can't simply be skipped: [h] and [ss] are elapsed time, while [Red] and
        // [DBNum1] further down are not dates although they contain a d.
        QTest::newRow("elapsed hours") << "[h]:mm" << true;
        QTest::newRow("elapsed seconds") << "[ss]" << true;
        QTest::newRow("locale prefix before a date") << "[$-804]yyyy/m/d" << true;
        QTest::newRow("general") << "General" << false;
        QTest::newRow("decimals") << "0.00" << false;
        QTest::newRow("red negatives") << "#,##0.00;[Red]-#,##0.00" << false;
        QTest::newRow("quoted unit") << "0\"天\"" << false;
        QTest::newRow("quoted d") << "0\"d\"" << false;
        // A backslash makes the next character literal, and an underscore in the next case leaves
        // a gap as wide as the character after it. In both, the d is no day.
        QTest::newRow("escaped d") << "0\\d" << false;
        QTest::newRow("padding after underscore") << "#,##0_d" << false;
        QTest::newRow("Chinese numerals") << "[DBNum1]General" << false;
        QTest::newRow("text") << "@" << false;
    }

    void date_format_codes()
    {
        QFETCH(QString, code);
        QFETCH(bool, isDate);
        QCOMPARE(SpreadsheetDates::isDateFormatCode(code), isDate);
    }

    void serial_numbers_become_days_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("first day") << 1.0 << false << QVariant(QDate(1900, 1, 1));
        // The 1900 system counts a 29 February 1900 as serial 60, though that year had none.
        // Serials below 60 therefore count from 31 December 1899 and those above from 30 December:
        // 59 is 28 February and 61 is 1 March.
        QTest::newRow("before the day that never was") << 59.0 << false << QVariant(QDate(1900, 2, 28));
        QTest::newRow("after the day that never was") << 61.0 << false << QVariant(QDate(1900, 3, 1));
        QTest::newRow("recent day") << 45000.0 << false << QVariant(QDate(2023, 3, 15));
        // The time is less than a thousandth of a second before midnight. Rounded to the second it
        // becomes 24:00:00, which has to carry into the day.
        QTest::newRow("last instant rounds to the next day")
            << 45000.999999999 << false << QVariant(QDate(2023, 3, 16));
        QTest::newRow("time alone") << 0.75 << false << QVariant(QStringLiteral("18:00:00"));
        QTest::newRow("1904 start") << 1.0 << true << QVariant(QDate(1904, 1, 2));
        // The two systems lie 1462 days apart: 45000 - 1462 = 43538, the same 15 March 2023 as
        // above.
        QTest::newRow("1904 recent") << 43538.0 << true << QVariant(QDate(2023, 3, 15));
        QTest::newRow("negative stays a number") << -1.0 << false << QVariant(-1.0);
        // 31 December 9999 is serial 2958465, so 3000000 has no date and the number comes back
        // unchanged, as a negative one does.
        QTest::newRow("beyond 9999 stays a number") << 3e6 << false << QVariant(3e6);
    }

    void serial_numbers_become_days()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QVariant, expected);
        QCOMPARE(SpreadsheetDates::fromSerial(serial, date1904), expected);
    }

    void damaged_and_hostile_files_are_refused_with_a_message_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QString damaged = QStringLiteral("已损坏");
        const QByteArray xls = fileBytes(fixturePath(QStringLiteral("staff.xls")));
        const QByteArray xlsx = fileBytes(staffXlsx());
        // Wraps a complete worksheet document, so a case can pass malformed XML; the rest of the
        // package stays in order.
        auto sheetWith = [](const QByteArray& sheet) {
            Package package;
            package.sheet = sheet;
            return xlsxBytes(package);
        };

        // A null array means that no file is written. The empty files below pass QByteArray(""),
        // which is empty but not null, and so do get created.
        QTest::newRow("missing file") << "absent.xlsx" << QByteArray() << "找不到";
        QTest::newRow("other extension") << "staff.csv" << QByteArray("a,b\n") << "不支持的文件类型";
        QTest::newRow("empty .xlsx") << "empty.xlsx" << QByteArray("") << "不是有效的 .xlsx";
        QTest::newRow("empty .xls") << "empty.xls" << QByteArray("") << "不是有效的 .xls";
        QTest::newRow("text named .xlsx") << "text.xlsx" << QByteArray("编号,姓名\n") << "不是有效的 .xlsx";
        QTest::newRow("text named .xls") << "text.xls" << QByteArray("编号,姓名\n") << "不是有效的 .xls";
        // A zip's directory lies at its end, so half a file has none and is not recognised as
        // .xlsx at all. The scrambled case keeps its directory and has to fail later, with the
        // other message.
        QTest::newRow("truncated .xlsx") << "cut.xlsx" << xlsx.left(xlsx.size() / 2) << "不是有效的 .xlsx";
        QTest::newRow("truncated .xls") << "cut.xls" << xls.left(3000) << "不是有效的 .xls";
        QByteArray scrambled = xlsx;
        // 400 bytes are replaced by 400 others, so the length and the offsets stored in the
        // directory stay right.
        scrambled.replace(scrambled.size() / 3, 400, QByteArray(400, '\x55'));
        QTest::newRow("scrambled packed data") << "scrambled.xlsx" << scrambled << damaged;
        QTest::newRow(".xls named .xlsx") << "renamed.xlsx" << xls << ".xls 文件";
        QTest::newRow(".xlsx named .xls") << "renamed.xls" << xlsx << "改为 .xlsx";
        QTest::newRow("compound file signature then garbage")
            << "garbage.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\x7f')
            << "不是有效的 .xls";
        QTest::newRow("zip without workbook")
            << "noworkbook.xlsx" << zipBytes({ { QStringLiteral("readme.txt"), "hello" } }) << damaged;
        Package noSheets;
        noSheets.sheet = sheetData("");
        noSheets.withSheetList = false;
        QTest::newRow("workbook without sheets") << "nosheets.xlsx" << xlsxBytes(noSheets) << damaged;
        Package noSheetPart;
        QTest::newRow("sheet part missing") << "nosheetpart.xlsx" << xlsxBytes(noSheetPart) << damaged;
        // The sheet part is still stored in its usual place. A reader that ignored the target and
        // fell back on the usual name would read the file, and the case would fail.
        Package escaping;
        escaping.sheet = sheetData("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
        escaping.sheetTarget = "../../../../etc/passwd";
        QTest::newRow("sheet outside the package") << "escape.xlsx" << xlsxBytes(escaping) << damaged;
        QTest::newRow("mismatched tags") << "badxml.xlsx"
                                         << sheetWith(sheetData("<row r=\"1\"><c r=\"A1\"><v>1</c></v></row>"))
                                         << damaged;
        // The 80 bytes end inside the root element's xmlns value, so the parser never gets as far
        // as a row.
        QTest::newRow("sheet cut off") << "cutxml.xlsx" << sheetWith(sheetData("<row r=\"1\">").left(80)) << damaged;
        // The tags are balanced, so it is not a syntax error that has to stop the reader here.
        QTest::newRow("deep nesting") << "deep.xlsx"
                                      << sheetWith(worksheet(
                                             QByteArray("<a>").repeated(5000) + QByteArray("</a>").repeated(5000)))
                                      << damaged;
        // Each entity is ten of the one before: a is 10 characters, b 100, c 1000 and d 10000, so
        // the cell would unfold to 30000 characters. The text is a whole document with its own
        // DOCTYPE and does not go through worksheet().
        QByteArray laughs
            = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
              "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><worksheet xmlns=\""
            + QByteArray(mainNamespace)
            + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&d;&d;&d;</t>"
              "</is></c></row></sheetData></worksheet>";
        QTest::newRow("entity expansion") << "laughs.xlsx" << sheetWith(laughs) << damaged;
        Package badIndex;
        badIndex.sheet = sheetData("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>");
        badIndex.strings = sharedStrings("<si><t>只有一个</t></si>");
        QTest::newRow("shared string index out of range") << "badindex.xlsx" << xlsxBytes(badIndex) << damaged;
        QTest::newRow("number that is no number")
            << "nan.xlsx" << sheetWith(sheetData("<row r=\"1\"><c r=\"A1\"><v>十二</v></c></row>")) << damaged;
        QTest::newRow("reference without column")
            << "badref.xlsx" << sheetWith(sheetData("<row r=\"1\"><c r=\"12\"><v>1</v></c></row>")) << damaged;
        // 99999999999 is past 2147483647, the largest 32-bit int, so the conversion must be
        // checked and not wrap round to some valid row.
        QTest::newRow("row number out of int range")
            << "bigrow.xlsx" << sheetWith(sheetData("<row r=\"99999999999\"><c><v>1</v></c></row>")) << damaged;
        QTest::newRow("value beyond the row limit")
            << "farrow.xlsx" << sheetWith(sheetData("<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>"))
            << "超过 100000 行";
        QTest::newRow("value beyond the column limit")
            << "farcolumn.xlsx" << sheetWith(sheetData("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>"))
            << "超过 256 列";
        // IV is column 256 (9 * 26 + 22), the last one within the limit, and 20000 rows are
        // allowed too. It is the product that is too large: 20000 * 256 is 5120000 cells, although
        // just 20000 hold a value.
        QByteArray wideRows;
        for (int row = 1; row <= 20000; ++row)
            wideRows += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"IV" + QByteArray::number(row)
                + "\"><v>1</v></c></row>";
        QTest::newRow("too many cells") << "wide.xlsx" << sheetWith(sheetData(wideRows)) << "单元格太多";

        // 60 MiB of blanks between tags is valid XML and packs down to very little, so the size
        // after unpacking is what has to be limited.
        QByteArray bomb = sheetData(QByteArray(60 * 1024 * 1024, ' '));
        QTest::newRow("zip bomb") << "bomb.xlsx" << sheetWith(bomb) << "过大";
        // 30000 rows stay within the row limit, so the refusal has to come from the entry
        // unpacking to far more than the 200 bytes it declares.
        QByteArray manyRows;
        for (int row = 1; row <= 30000; ++row)
            manyRows += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row)
                + "\"><v>1</v></c></row>";
        QTest::newRow("entry unpacks to more than it declares")
            << "lying.xlsx"
            << withDeclaredSize(sheetWith(sheetData(manyRows)), QStringLiteral("xl/worksheets/sheet1.xml"), 200)
            << damaged;
        // 3 GiB still fits the 32-bit size field of a zip entry. The packed data is the small
        // staff sheet, so the declared size alone must lead to the refusal.
        QTest::newRow("entry declares more than the limit")
            << "declared.xlsx" << withDeclaredSize(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"), 3ull << 30)
            << "过大";
        // The package itself has four parts, its strings and styles being null. With 10001 empty
        // entries added, it is their number and not their size that counts.
        QList<ZipPart> crowd = packageParts(Package { sheetData(""), {}, {} });
        for (int i = 0; i < 10001; ++i)
            crowd.append({ QStringLiteral("pad/%1").arg(i), QByteArray() });
        QTest::newRow("too many entries") << "crowd.xlsx" << zipBytes(crowd) << "过大";
        QTest::newRow("encrypted entries")
            << "locked.xlsx" << zipBytes(packageParts(Package { sheetData(""), {}, {} }), "secret") << "已加密";

        // The search finds the dimension record by its number and length, four bytes in all. After
        // them come first row, end row, first column and end column, so the two ends lie at
        // offsets 8 and 14. They are overwritten in place, which keeps the file's length, and now
        // claim 65536 * 256, or 16777216, cells.
        QByteArray huge = xls;
        qsizetype dimension = huge.indexOf(QByteArray("\x00\x02\x0e\x00", 4));
        QVERIFY(dimension > 0);
        qToLittleEndian<quint32>(65536, huge.data() + dimension + 8);
        qToLittleEndian<quint16>(256, huge.data() + dimension + 14);
        QTest::newRow(".xls declaring a huge sheet") << "huge.xls" << huge << "单元格太多";
        // A window record turned into a malformed dimension record: the .xls library crashes on it.
        QByteArray crashing = xls;
        // The length of 18 bytes stays while the record's number changes, which is what makes the
        // new dimension record malformed. A crash inside this process would end the whole test
        // run, so the row passes only if the crash is contained and reported as a message.
        qsizetype window = crashing.indexOf(QByteArray("\x3e\x02\x12\x00", 4));
        QVERIFY(window > 0);
        crashing[window] = 0;
        QTest::newRow(".xls that crashes the library") << "crashing.xls" << crashing << damaged;
    }

    void damaged_and_hostile_files_are_refused_with_a_message()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        // Null content leaves the path pointing at nothing, for the missing file. Otherwise an
        // empty path means that writeFile failed, which the next check tells apart from a refusal
        // by the reader.
        QString path = content.isNull() ? m_dir.filePath(name) : writeFile(name, content);
        QVERIFY(!path.isEmpty());
        QString message = errorOf(path);
        // Looks for a part of the message, so its wording may change around the expected words. On
        // failure the message is printed; an empty one means that the file was read.
        QVERIFY2(message.contains(expected), qPrintable(message));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below it for the
// meta-object code to be compiled in.
QTEST_MAIN(SheetReaderTest)
#include "tst_sheetreader.moc"
