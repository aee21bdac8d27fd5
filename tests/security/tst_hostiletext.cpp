/*
 * Runs six awkward texts through the searches, entry forms, list modules and reference lists, each
 * time against a fresh test database. The helpers supply the texts, plant staff and module rows
 * that hold them, work the widgets as a clerk would, and run the queries under test. Each test
 * seeds its data, takes a fingerprint() of the database, acts, and compares a second fingerprint
 * through changedTables(). The seeding must therefore come before the first fingerprint, or it
 * would be reported as a change. Expected search results come from the planted rows: "002" holds
 * the text, "001" does not, and "003" holds it but has resigned.
 */
#include "base/FieldCatalogue.h"
#include "changes/ReinstatementLogModule.h"
#include "changes/ResignationLogModule.h"
#include "changes/ResignedArchive.h"
#include "changes/TransferLogModule.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "lists/ReferenceList.h"
#include "lists/ReferenceListCatalogue.h"
#include "records/RecordFormDescription.h"
#include "records/RecordStore.h"
#include "records/StaffSearch.h"
#include "records/ui/TfrmBaseAdd.h"
#include "records/ui/Tfrmbasesearch.h"
#include "records/ui/Tfrmbasesearch_gaoji.h"
#include "subrecords/CertificateModule.h"
#include "subrecords/ContractModule.h"
#include "subrecords/EmployeePicker.h"
#include "subrecords/InjuryModule.h"
#include "subrecords/LeaveModule.h"
#include "subrecords/PartyFeeModule.h"
#include "subrecords/PostModule.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordQueries.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/TrainingModule.h"
#include "support/ScriptedMessages.h"
#include "support/StaffListStandIn.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"
#include "tools/AddressBookModule.h"
#include "tools/DailyNotesModule.h"
#include "tools/PostcodeTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Text a clerk might type or paste that means something to SQL, to LIKE or to a terminal.
// Every search box and entry field must take it as plain text: a save stores exactly the
// (trimmed) text or refuses it with a message, a search finds by it, and nothing else in the
// database changes.
namespace {

// The repeated piece has 8 characters, so 1,250 rounds give exactly 10,000 and the truncation only
// matters if the piece is changed to a length that does not divide evenly. The text holds a quote
// and both wildcards, so it takes the refusal branch and the loose fuzzy branch of the tests as
// well as testing length.
QString tenThousandCharacters()
{
    QString text;
    while (text.size() < 10000)
        text += QStringLiteral("档案'%_;--");
    text.truncate(10000);
    return text;
}

// Puts 14 control and separator characters between "a" and "z", which makes 16 characters against
// a server and 17 with the NUL against the file.
QString controlCharacters()
{
    // Leading and trailing characters are not white space, so trimming leaves them.
    QString text = QStringLiteral("a");
    for (char16_t c : { 0x01, 0x02, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x1b, 0x7f, 0x85, 0x2028, 0xfeff })
        text += QChar(c);
    // A server keeps no NUL in a text (it refuses one: tst_dialect); the file keeps it.
    if (!TestServer::enabled())
        text += QChar(0);
    text += QStringLiteral("z");
    return text;
}

// Tells the tests when a fuzzy search may find more than the planted row. It is true for the
// percent, the underscore and the ten thousand characters; the other three texts must match
// exactly the rows that contain them.
bool hasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

// The whole content of the database (schema and every row of every table) as one digest per
// table, so a test can tell exactly which tables an action changed.
QMap<QString, QByteArray> fingerprint(Database& db)
{
    // The map is sorted by table name, and changedTables() passes that order on to the lists the
    // tests compare with.
    QMap<QString, QByteArray> digests;
    QStringList tables = db.dialect().tables(db);
    QCryptographicHash schemaHash(QCryptographicHash::Sha256);
    // Table and column names go into a digest of their own, so a dropped table or an added column
    // shows up as "(schema)" even when no row differs.
    for (const QString& table : tables)
        schemaHash.addData((table + QLatin1Char('\0') + db.dialect().columns(db, table).join(u',')).toUtf8() + '\0');
    digests.insert(QStringLiteral("(schema)"), schemaHash.result());
    // The head count kept beside the staff moves with every registration, as the count does.
    tables.removeAll(QStringLiteral("staff_tally"));
    // Every write appends to the change history by design; what it records is pinned elsewhere.
    tables.removeAll(QStringLiteral("change_history"));
    for (const QString& table : tables) {
        // Names come from the engine's own catalogue just read, not from input.
        const bool hasId = db.dialect().columns(db, table).contains(QStringLiteral("id"), Qt::CaseInsensitive);
        // A fixed order is needed because an engine may return unordered rows differently from one
        // query to the next, which would look like a change. Tables without an id are sorted by
        // their first column.
        Statement rows = db.prepare(QStringLiteral("select * from %1 order by %2").arg(table, hasId ? "id" : "1"));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        while (rows.next()) {
            for (int i = 0; i < rows.columnCount(); ++i) {
                // The type is hashed along with the bytes, so a value that comes back as the text
                // "1" instead of the number 1 counts as a change. The NUL after each value keeps
                // "ab","c" apart from "a","bc".
                QVariant value = rows.value(i);
                hash.addData(QByteArray::number(value.typeId()) + ':' + value.toByteArray() + '\0');
            }
            hash.addData("\n");
        }
        digests.insert(table, hash.result());
    }
    return digests;
}

// Lists the names whose digest differs, in sorted order, followed by the names that have vanished.
// An empty result means the action left every fingerprinted table as it was.
QStringList changedTables(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        // A table that is new in "after" has no earlier digest; value() then gives an empty array,
        // which differs from any SHA-256 result, so the table is listed.
        if (before.value(it.key()) != it.value())
            changed << it.key();
    }
    // The first loop walks "after" only and cannot see a table that was dropped; this one adds
    // those.
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            changed << it.key();
    }
    return changed;
}

// Enters the text the way a clerk does: short printable text key by key, anything else
// pasted (a long text, control characters or Chinese typed through an input method).
void enter(QWidget* input, const QString& text)
{
    // An editable combo box is filled through its inner line edit. One that is not editable has
    // none, so the pointer stays null and the check below fails with the widget's name.
    QLineEdit* line = qobject_cast<QLineEdit*>(input);
    if (auto* combo = qobject_cast<QComboBox*>(input))
        line = combo->lineEdit();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(input)) {
        memo->clear();
        memo->insertPlainText(text);
        return;
    }
    // On failure this macro returns from enter() only. The failure is recorded, but the calling
    // test carries on.
    QVERIFY2(line, qPrintable(input->objectName()));
    line->clear();
    // The quoted drop statement has 26 printable ASCII characters and is typed key by key, so key
    // handlers and completers see it. The ten thousand characters fail on length, and the control
    // characters fail on isPrint().
    bool typeable = text.size() <= 40
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c.isPrint(); });
    if (typeable)
        QTest::keyClicks(line, text);
    else
        line->insert(text);
}

// Reads back what the widget now holds, which can differ from what was entered: a QPlainTextEdit
// returns the line separator U+2028 as a newline. Anything that is neither a combo box nor a memo
// must be a line edit, as the last cast is used unchecked.
QString shownText(QWidget* input)
{
    if (auto* combo = qobject_cast<QComboBox*>(input))
        return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(input))
        return memo->toPlainText();
    return qobject_cast<QLineEdit*>(input)->text();
}

// Runs a query description and returns the employee numbers in the order the rows were added. An
// empty table part means baseinfo, and an empty condition becomes "1", which accepts every row.
// Whatever the source names must include baseinfo, since the query selects and sorts by its
// columns.
QStringList numbers(Database& db, const GridSource& source)
{
    // Both parts are filled in by one arg() call, which replaces in a single pass. With chained
    // calls, a "%2" inside the first part would be taken for a placeholder.
    Statement rows = db.prepare(QStringLiteral("select baseinfo.BID from %1 where %2 order by baseinfo.id")
                                    .arg(source.from.isEmpty() ? QStringLiteral("baseinfo") : source.from,
                                        source.condition.isEmpty() ? QStringLiteral("1") : source.condition));
    // The list counts from 0 and the parameters from 1, so values[0] goes to the first question
    // mark. The values must stay in the order in which the condition uses them.
    for (int i = 0; i < source.values.size(); ++i)
        rows.bind(i + 1, source.values[i]);
    QStringList found;
    while (rows.next())
        found << rows.text(0);
    return found;
}

// Counts the rows a module search finds. Unlike numbers(), it needs a table part in the source,
// because module lists do not all start from baseinfo.
int rowsOf(Database& db, const GridSource& source)
{
    Statement rows
        = db.prepare(QStringLiteral("select count(*) from %1 where %2")
                         .arg(source.from, source.condition.isEmpty() ? QStringLiteral("1") : source.condition));
    for (int i = 0; i < source.values.size(); ++i)
        rows.bind(i + 1, source.values[i]);
    rows.next();
    return rows.value(0).toInt();
}

// The modules that the two list module tests go through. A module that is not entered here is
// covered by neither of them.
const QList<const SubrecordModule*>& listModules()
{
    static const QList<const SubrecordModule*> modules = {
        &ContractModule::descriptor(),
        &LeaveModule::descriptor(),
        &SalaryModule::descriptor(),
        &PartyFeeModule::descriptor(),
        &CertificateModule::descriptor(),
        &TrainingModule::descriptor(),
        &PostModule::descriptor(),
        &InjuryModule::descriptor(),
        &TransferLogModule::descriptor(),
        &ResignationLogModule::descriptor(),
        &ReinstatementLogModule::descriptor(),
        &AddressBookModule::descriptor(),
        &DailyNotesModule::descriptor(),
    };
    return modules;
}

// "001" is an ordinary employee; "002" carries the hostile text in every searchable text
// column; "003" has resigned with the same text and must never be found.
void addStaff(Database& db, const QString& text)
{
    // BID is left out because it has to keep the plain numbers "001" to "003", by which the tests
    // recognise the rows.
    QStringList columns;
    for (const FieldDef* field : FieldCatalogue::searchFields()) {
        if (field->searchKind == SearchKind::Text && qstrcmp(field->column, "BID") != 0)
            columns << QString::fromLatin1(field->column);
    }
    auto add = [&](const QString& number, int resigned, const QString& value) {
        StaffRow row(number);
        row.set("sflz", resigned).set("gl", 1).set("bdwgl", 1);
        for (const QString& column : columns)
            row.set(column, value);
        row.addTo(db);
    };
    // The ordinary value contains none of the hostile texts, so a fuzzy search without wildcards
    // must pass over "001". Adding the rows in this order also fixes the order in which numbers()
    // returns them.
    add(QStringLiteral("001"), 0, QStringLiteral("普通"));
    add(QStringLiteral("002"), 0, text);
    add(QStringLiteral("003"), 1, text);
}

// Each list module's table gets ordinary rows and rows with the hostile text in every text
// column a search can look in, so a search that ignored its text, or matched it loosely, finds
// the wrong rows.
void addModuleRows(Database& db, const SubrecordModule& module, const QString& text)
{
    // Only columns of the module's own table are collected, with the table name cut off: in table
    // dfgl, "dfgl.X" becomes "X". Columns of a joined table are skipped, since this insert could
    // not fill them.
    QStringList own;
    for (const SearchItem& item : module.searchItems) {
        const QString prefix = module.table + QLatin1Char('.');
        if (item.kind == SearchItem::Kind::Text && item.column.startsWith(prefix)
            && item.column.mid(prefix.size()) != QLatin1String("BID"))
            own << item.column.mid(prefix.size());
    }
    // Two search items may look in the same column, and an insert that names a column twice is an
    // error.
    own.removeDuplicates();
    // Names come from the module's fixed descriptor.
    bool linked = false;
    // Not every module's table has an employee number. Where there is one it must be filled, so
    // that the row can be joined to its employee.
    for (const QString& column : db.dialect().columns(db, module.table))
        linked = linked || column.compare(QLatin1String("BID"), Qt::CaseInsensitive) == 0;
    QStringList columns = own;
    if (linked)
        columns.prepend(QStringLiteral("BID"));
    // Without any column there is nothing to insert, and the count of further question marks below
    // would be -1.
    if (columns.isEmpty())
        return;
    // The first question mark is fixed and the others are repeated: BID and two own columns make
    // three columns, hence "?" and twice ", ?", which gives "(?, ?, ?)".
    QString sql = QStringLiteral("insert into %1 (%2) values (?%3)")
                      .arg(module.table, columns.join(QStringLiteral(", ")),
                          QStringLiteral(", ?").repeated(columns.size() - 1));
    // The resigned "003" too, with both texts, for the logs that list resigned staff only.
    for (const auto& [number, value] :
        { std::pair { QStringLiteral("001"), QStringLiteral("普通") }, std::pair { QStringLiteral("002"), text },
            std::pair { QStringLiteral("003"), QStringLiteral("普通") }, std::pair { QStringLiteral("003"), text } }) {
        Statement insert = db.prepare(sql);
        // With a linked table the number takes parameter 1 and the own columns start at 2; without
        // one they start at 1. This matches BID being put in front of the column list.
        int at = 1;
        if (linked)
            insert.bind(at++, number);
        for (int i = 0; i < own.size(); ++i)
            insert.bind(at++, value);
        insert.run();
    }
}

// The rows of a module's list whose column holds the text: equal to it, or containing it.
int rowsHolding(Database& db, const GridSource& source, const QString& column, const QString& text, bool exact)
{
    // Names come from the module's fixed descriptor.
    Statement rows = db.prepare(QStringLiteral("select %1 from %2").arg(column, source.from));
    // The comparison is made here in C++ and not in SQL, so the expected count does not depend on
    // the quoting, binding or LIKE patterns under test. The source's own condition is ignored on
    // purpose: every row of the list is looked at.
    int found = 0;
    while (rows.next()) {
        QString value = rows.text(0);
        found += exact ? value == text : value.contains(text, Qt::CaseInsensitive);
    }
    return found;
}

// The shared rows behind each test's _data slot. Qt Test calls that slot first and then runs the
// test of the same name once for each row, so a text added here reaches all the tests.
void hostile_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("single quote") << QStringLiteral("'");
    QTest::newRow("percent") << QStringLiteral("%");
    QTest::newRow("underscore") << QStringLiteral("_");
    QTest::newRow("statement in a quote") << QStringLiteral("'); drop table baseinfo;--");
    QTest::newRow("ten thousand characters") << tenThousandCharacters();
    QTest::newRow("control characters") << controlCharacters();
}

} // namespace

// Each test function opens its own TestProgramFolder, so a text that was stored or a table that
// was changed in one run is not there in the next.
class HostileTextTest : public QObject {
    Q_OBJECT

private slots:
    void simple_search_finds_by_the_text_and_changes_nothing_data()
    {
        hostile_data();
    }

    void simple_search_finds_by_the_text_and_changes_nothing()
    {
        QFETCH(QString, text);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, text);
        // Taken after the staff are planted, so that only what the searches do can show up as a
        // difference.
        const auto before = fingerprint(db);
        ScriptedMessages messages;
        StaffListStandIn list(db);

        int searched = 0;
        for (const FieldDef* field : FieldCatalogue::searchFields()) {
            // The number column does not hold the text, so a search in it would find nobody.
            if (field->searchKind != SearchKind::Text || qstrcmp(field->column, "BID") == 0)
                continue;
            for (bool exact : { false, true }) {
                Tfrmbasesearch window(list);
                window.findChild<QComboBox*>(QStringLiteral("TiaoJianCmb"))
                    ->setCurrentText(QString::fromUtf8(field->searchLabel));
                auto* box = window.findChild<QLineEdit*>(QStringLiteral("SearchStrEdt"));
                enter(box, text);
                // Makes sure the box kept the whole text. If it cut or altered it, a later
                // mismatch would say nothing about the search itself.
                QCOMPARE(box->text(), text);
                window.findChild<QRadioButton*>(exact ? QStringLiteral("Opt2") : QStringLiteral("Opt1"))
                    ->setChecked(true);
                window.findChild<QPushButton*>(QStringLiteral("SearchBtn"))->click();

                const QByteArray where = QByteArray(field->column) + (exact ? " exact" : " fuzzy");
                QVERIFY2(messages.shown().isEmpty(), where + ": " + messages.lastText().toUtf8());
                QVERIFY2(window.result() == QDialog::Accepted, where);
                QStringList found = list.numbers();
                // An exact search has to take % and _ literally, so it must return "002" alone for
                // every text. A fuzzy one may do so only when the text has no wildcard.
                if (exact || !hasWildcard(text))
                    QVERIFY2(found == QStringList { QStringLiteral("002") }, where + ": " + found.join(',').toUtf8());
                else // % and _ keep their wildcard meaning in a fuzzy search
                    QVERIFY2(found.contains(QStringLiteral("002")) && !found.contains(QStringLiteral("003")), where);
                ++searched;
            }
        }
        // Each column counts twice, once fuzzy and once exact, so more than 60 searches means more
        // than 30 columns. Without this, an empty catalogue would let the loop pass with nothing
        // tested.
        QVERIFY(searched > 60);
        QCOMPARE(changedTables(before, fingerprint(db)), QStringList());
    }

    void advanced_search_finds_by_the_text_in_every_criterion_data()
    {
        hostile_data();
    }

    void advanced_search_finds_by_the_text_in_every_criterion()
    {
        QFETCH(QString, text);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, text);
        const auto before = fingerprint(db);
        ScriptedMessages messages;
        StaffListStandIn list(db);
        // Every text criterion but the number and the department (chosen in the tree only).
        const std::pair<int, const char*> inputs[] = { { 2, "NameEdt" }, { 3, "CymEdt" }, { 4, "SexCmb" },
            { 5, "JiguanEdt" }, { 6, "NationCmb" }, { 7, "ZzmmCmb" }, { 8, "HyzkCmb" }, { 9, "WhcdCmb" },
            { 10, "SchoolEdt" }, { 11, "ZhuanyeCmb" }, { 12, "HukouEdt" }, { 13, "CodeIDEdt" }, { 14, "PhoneEdt" },
            { 15, "MobileEdt" }, { 16, "EmailEdt" }, { 17, "InterestEdt" }, { 18, "AddressEdt" }, { 19, "DahEdt" },
            { 20, "RegerCmb" }, { 24, "ZhichengCmb" }, { 25, "ZhiwuCmb" }, { 26, "WorktypeCmb" }, { 27, "HkgkCmb" },
            { 28, "ZzdjEdt" }, { 29, "JhsyEdt" }, { 30, "NdkhEdt" }, { 31, "GongziEdt" }, { 32, "ZhufangEdt" },
            { 33, "YanglaoEdt" }, { 34, "YiliaoEdt" }, { 35, "grjlEdt" }, { 36, "JtcyEdt" }, { 37, "XljyEdt" },
            { 38, "JckhEdt" }, { 39, "GzjlEdt" } };

        for (bool exact : { false, true }) {
            Tfrmbasesearch_gaoji window(list);
            // All 35 criteria are filled in before a single click, so one search has to cope with
            // the text in each of them at once. The number in each pair names the check box: 2
            // stands for "Chk2", which goes with "NameEdt".
            for (const auto& [number, input] : inputs) {
                auto* check = window.findChild<QCheckBox*>(QStringLiteral("Chk%1").arg(number));
                QVERIFY2(check, input);
                check->setChecked(true);
                // Looked up as a plain QWidget because the list mixes line edits and combo boxes;
                // enter() tells them apart.
                QWidget* field = window.findChild<QWidget*>(QLatin1String(input));
                QVERIFY2(field, input);
                enter(field, text);
            }
            window.findChild<QRadioButton*>(exact ? QStringLiteral("Opt2") : QStringLiteral("Opt1"))->setChecked(true);
            window.findChild<QPushButton*>(QStringLiteral("SearchBtn"))->click();

            QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.lastText()));
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QStringList found = list.numbers();
            if (exact || !hasWildcard(text))
                QCOMPARE(found, QStringList { QStringLiteral("002") });
            else
                QVERIFY(found.contains(QStringLiteral("002")) && !found.contains(QStringLiteral("003")));
        }
        QCOMPARE(changedTables(before, fingerprint(db)), QStringList());
    }

    void list_module_searches_and_pickers_change_nothing_data()
    {
        hostile_data();
    }

    void list_module_searches_and_pickers_change_nothing()
    {
        QFETCH(QString, text);
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, text);
        for (const SubrecordModule* module : listModules())
            addModuleRows(db, *module, text);
        // Created before the row is inserted and before the fingerprint, so anything its
        // constructor does to the database is not counted as a change made by a search.
        PostcodeTable postcodes(db);
        db.execute(QStringLiteral("insert into ybqh (province, city, tel_id, post_id) values (?, ?, ?, ?)"),
            { text, text, text, text });
        // The row just inserted has the highest id. It holds the text in all four columns, so each
        // postcode search below must find it.
        const qint64 hostilePostcode = db.scalar(QStringLiteral("select max(id) from ybqh")).toLongLong();
        const auto before = fingerprint(db);

        int ownColumnsSearched = 0;
        for (const SubrecordModule* module : listModules()) {
            SubrecordQueries queries(*module);
            for (int item = 0; item < module->searchItems.size(); ++item) {
                const SearchItem& searched = module->searchItems[item];
                if (searched.kind != SearchItem::Kind::Text)
                    continue;
                for (bool exact : { false, true }) {
                    SearchRequest request;
                    request.item = item;
                    request.exact = exact;
                    request.text = text;
                    // This only builds the query; rowsOf() runs it. The source serves twice, with
                    // its condition for the rows found and without it for the rows expected.
                    GridSource source = queries.search(request);
                    const QByteArray where
                        = module->table.toUtf8() + ' ' + searched.column.toUtf8() + (exact ? " exact" : " fuzzy");
                    int expected = rowsHolding(db, source, searched.column, text.trimmed(), exact);
                    int found = rowsOf(db, source);
                    // With a wildcard in a fuzzy search the expected count is only a lower limit,
                    // because rowsHolding() takes the text literally: "_" as a pattern matches any
                    // single character, while contains() wants a real underscore.
                    if (exact || !hasWildcard(text))
                        QVERIFY2(found == expected, where + ": " + QByteArray::number(found) + " rows");
                    else // % and _ keep their wildcard meaning in a fuzzy search
                        QVERIFY2(found >= expected, where);
                    // addModuleRows() planted the text in these columns, so at least one row must
                    // hold it and at least one must not. Otherwise a search that returned nothing,
                    // or the whole list, could agree with the expected count and prove nothing.
                    if (searched.column.startsWith(module->table + QLatin1String("."))
                        && !searched.column.endsWith(QLatin1String(".BID"))) {
                        const int listed = db.scalar(QStringLiteral("select count(*) from ") + source.from).toInt();
                        QVERIFY2(expected >= 1 && listed > expected,
                            where + ": " + QByteArray::number(expected) + " of " + QByteArray::number(listed));
                        ++ownColumnsSearched;
                    }
                }
            }
        }
        // Counts two searches for each own column. It fails if the descriptors stop yielding own
        // text columns, in which case the stricter check above would be skipped unnoticed.
        QVERIFY(ownColumnsSearched > 20);
        for (int item = 0; item < EmployeePicker::conditionItems().size(); ++item) {
            const QString& caption = EmployeePicker::conditionItems()[item];
            if (caption == QStringLiteral("编号") || caption == QStringLiteral("性别")
                || caption == QStringLiteral("民族"))
                continue; // the seeded rows hold the text in the searchable text columns only
            // The picker must leave out "003" although that row holds the same text, because the
            // employee has resigned.
            QCOMPARE(numbers(db, EmployeePicker::filtered(item, true, text)), QStringList { QStringLiteral("002") });
            QStringList fuzzy = numbers(db, EmployeePicker::filtered(item, false, text));
            QVERIFY(fuzzy.contains(QStringLiteral("002")) && !fuzzy.contains(QStringLiteral("003")));
            if (!hasWildcard(text))
                QCOMPARE(fuzzy, QStringList { QStringLiteral("002") });
        }
        // The resigned-staff archive searches with the record search's conditions.
        for (const FieldDef* field : FieldCatalogue::searchFields()) {
            if (field->searchKind != SearchKind::Text || qstrcmp(field->column, "BID") == 0)
                continue;
            const QString column = QString::fromLatin1(field->column);
            StaffFilter exact = StaffSearch::filter({ SearchCriterion::matching(column, text) }, SearchMode::Exact);
            // Here the roles are reversed: the archive must list the resigned "003" and leave out
            // "002", who is still employed. That holds for fuzzy searches with wildcards too.
            QCOMPARE(numbers(db, ResignedArchive::listing(exact)), QStringList { QStringLiteral("003") });
            StaffFilter fuzzy = StaffSearch::filter({ SearchCriterion::matching(column, text) }, SearchMode::Fuzzy);
            QStringList found = numbers(db, ResignedArchive::listing(fuzzy));
            QVERIFY(found.contains(QStringLiteral("003")) && !found.contains(QStringLiteral("002")));
        }
        for (PostcodeColumn column :
            { PostcodeColumn::Province, PostcodeColumn::City, PostcodeColumn::AreaCode, PostcodeColumn::Postcode }) {
            QList<qint64> found;
            for (const PostcodeRow& row : postcodes.search(column, text))
                found << row.id;
            // This holds for every text. What follows depends on it: without a wildcard no other
            // row may be found, a lone % or _ must find several, and for the ten thousand
            // characters this is the only check.
            QVERIFY(found.contains(hostilePostcode));
            if (!hasWildcard(text))
                QCOMPARE(found, QList<qint64> { hostilePostcode });
            else if (text.size() == 1) // the lookup's fuzzy search: a lone wildcard matches every row
                QVERIFY(found.size() > 1);
        }
        QCOMPARE(changedTables(before, fingerprint(db)), QStringList());
    }

    void registration_stores_every_field_as_typed_data()
    {
        hostile_data();
    }

    void registration_stores_every_field_as_typed()
    {
        QFETCH(QString, text);
        TestProgramFolder folder;
        Database& db = folder.db();
        // Set before the window is created, so that the form starts with this value, and before
        // the fingerprint, so that the update itself is not reported.
        db.execute(QStringLiteral("update baseset set isadd=0"));
        const auto before = fingerprint(db);
        ScriptedMessages messages;
        TfrmBaseAdd window([] {});

        QHash<QString, QString> expected;
        for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
            using C = RecordFormDescription::Control;
            // Only controls that take text are filled; other kinds of control keep what the new
            // form shows.
            if (entry.control != C::LineEdit && entry.control != C::ListCombo && entry.control != C::ChoiceCombo
                && entry.control != C::OperatorCombo && entry.control != C::Memo)
                continue;
            QWidget* input = window.findChild<QWidget*>(QString::fromLatin1(entry.objectName));
            QVERIFY2(input, entry.objectName);
            if (!input->isEnabled())
                continue;
            // The identity number is checked at entry: hostile text there is refused, not stored.
            enter(input,
                qstrcmp(entry.column, "BID") == 0          ? QStringLiteral("900")
                    : qstrcmp(entry.column, "CodeID") == 0 ? QStringLiteral("440304198503071231")
                                                           : text);
            // The expected value is read back from the widget because a memo may return line
            // breaks in another form than they were entered. Trimming matches what the form does
            // on saving.
            expected.insert(QString::fromLatin1(entry.column), shownText(input).trimmed());
        }
        // Since the expected values come from the widgets, a field that swallowed its text would
        // still agree with the database. This count and the comparison of the name with the
        // original text guard against that.
        QVERIFY(expected.size() > 30);
        QCOMPARE(expected.value(QStringLiteral("Name")), text.trimmed());
        // click() does not move the focus. Moving it first makes the last field lose it, as it
        // would under a clerk's mouse, so anything the form does on leaving a field has run before
        // the save.
        window.findChild<QWidget*>(QStringLiteral("AddBtn"))->setFocus();
        qobject_cast<QAbstractButton*>(window.findChild<QWidget*>(QStringLiteral("AddBtn")))->click();

        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        // Found by "900", the one plain number entered above, so finding the record does not
        // depend on the hostile text.
        std::optional<qint64> id = RecordStore::findCurrent(db, QStringLiteral("900"));
        QVERIFY(id);
        PersonnelRecord stored = RecordStore::load(db, *id);
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(stored.text(it.key()) == it.value(), qPrintable(it.key()));
        QStringList changed = changedTables(before, fingerprint(db));
        QVERIFY2(changed == QStringList { QStringLiteral("baseinfo") }, qPrintable(changed.join(QLatin1Char(','))));
        QCOMPARE(RecordStore::currentCount(db), 1);
    }

    void employee_number_with_the_text_is_stored_or_refused_data()
    {
        hostile_data();
    }

    void employee_number_with_the_text_is_stored_or_refused()
    {
        QFETCH(QString, text);
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute(QStringLiteral("update baseset set isadd=0"));
        const auto before = fingerprint(db);
        ScriptedMessages messages;
        TfrmBaseAdd window([] {});
        enter(window.findChild<QWidget*>(QStringLiteral("IDEdt")), text);
        enter(window.findChild<QWidget*>(QStringLiteral("NameEdt")), QStringLiteral("张三"));
        qobject_cast<QAbstractButton*>(window.findChild<QWidget*>(QStringLiteral("AddBtn")))->click();

        // Three of the six texts contain a quote: the lone quote, the drop statement and the ten
        // thousand characters. They must be refused without a trace; the percent, the underscore
        // and the control characters must be saved.
        if (text.contains(QLatin1Char('\''))) {
            QVERIFY(messages.lastText() != QStringLiteral("保存成功！"));
            QCOMPARE(changedTables(before, fingerprint(db)), QStringList());
            return;
        }
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        // The number itself is the search key here, so text that was altered on its way into the
        // database would not be found again.
        std::optional<qint64> id = RecordStore::findCurrent(db, text.trimmed());
        QVERIFY(id);
        QCOMPARE(RecordStore::load(db, *id).text(QStringLiteral("Name")), QStringLiteral("张三"));
        QCOMPARE(changedTables(before, fingerprint(db)), QStringList { QStringLiteral("baseinfo") });
    }

    void list_module_saves_store_every_text_field_as_given_data()
    {
        hostile_data();
    }

    void list_module_saves_store_every_text_field_as_given()
    {
        QFETCH(QString, text);
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, sflz, gl, bdwgl) values ('001', '张三', 0, 1, 1)"));

        for (const SubrecordModule* module : listModules()) {
            if (!module->canAdd)
                continue;
            // Taken anew for each module, because the saves of the modules before it have already
            // changed their own tables.
            const auto before = fingerprint(db);
            SubrecordEntry entry;
            entry.adding = true;
            if (module->employeeLink) {
                entry.bid = QStringLiteral("001");
                entry.name = QStringLiteral("张三");
            }
            QHash<QString, QString> expected;
            bool refusable = false;
            // Like the entry dialog, every field is handed over; disabled ones with what they show.
            for (const EntryField& field : module->entryFields) {
                // A field counts as typed into only if it is enabled when adding and has no fixed
                // value. The others are handed over too, but not with the hostile text.
                const bool typedInto = field.enabled(EntryMode::Add) && field.fixedValue.isEmpty();
                QString value;
                switch (field.kind) {
                case EntryField::Kind::Text:
                case EntryField::Kind::Memo:
                    value = typedInto ? text : QString();
                    // One field that forbids quotes is enough to have the whole entry refused, so
                    // the flag is carried from field to field and not set afresh.
                    refusable
                        = refusable || (typedInto && !field.noQuoteText.isEmpty() && text.contains(QLatin1Char('\'')));
                    break;
                case EntryField::Kind::Choice:
                    // A choice that takes free text gets the hostile text; any other gets its
                    // first choice, or an empty string if the list has none.
                    value = field.freeText && typedInto ? text : field.choices.value(0);
                    break;
                case EntryField::Kind::Date:
                case EntryField::Kind::DatePicker:
                    // A contract of days allows no probation: the probation end stays empty.
                    value = field.column == QLatin1String("Syqz")
                        ? QString()
                        : QStringLiteral("2026-01-0%1").arg(field.column.size() % 9 + 1);
                    break;
                case EntryField::Kind::Money:
                case EntryField::Kind::Number:
                    value = QStringLiteral("3");
                    break;
                }
                entry.values.append({ field.column, value.trimmed() });
                // Only fields that received the hostile text are compared after the save. Dates,
                // numbers and fixed choices are there to make the entry complete.
                if (typedInto
                    && (field.kind == EntryField::Kind::Text || field.kind == EntryField::Kind::Memo
                        || (field.kind == EntryField::Kind::Choice && field.freeText)))
                    expected.insert(field.column, value.trimmed());
            }
            SubrecordStore store(db, *module);
            // An empty result means the entry was saved. The new row's id is then in entry.id, by
            // which the check below reads the stored values back.
            std::optional<Refusal> refusal = store.save(entry);
            const QByteArray where = module->table.toUtf8();
            if (refusable) {
                QVERIFY2(refusal, where);
                QCOMPARE(changedTables(before, fingerprint(db)), QStringList());
                continue;
            }
            QVERIFY2(!refusal, where + ": " + (refusal ? refusal->text.toUtf8() : QByteArray()));
            for (auto it = expected.begin(); it != expected.end(); ++it) {
                // Column names come from the module's descriptor.
                QVariant stored = db.scalar(
                    QStringLiteral("select %1 from %2 where id=?").arg(it.key(), module->table), { entry.id });
                QVERIFY2(stored.toString() == it.value(), where + "." + it.key().toUtf8());
            }
            QStringList expectedChanges { module->table };
            // The employee table goes in front because changedTables() returns names in sorted
            // order and the lists are compared element by element.
            if (module->table == QLatin1String("dfgl")) // a payment is also counted on the employee
                expectedChanges.prepend(QStringLiteral("baseinfo"));
            QStringList changed = changedTables(before, fingerprint(db));
            QVERIFY2(changed == expectedChanges, where + ": " + changed.join(QLatin1Char(',')).toUtf8());
        }
        // The hostile saves must leave the one employee in place, still with the same number and
        // name, and add no other.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseinfo where BID='001' and Name='张三'")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from baseinfo")).toInt(), 1);
    }

    void reference_lists_store_the_name_or_refuse_a_quote_data()
    {
        hostile_data();
    }

    void reference_lists_store_the_name_or_refuse_a_quote()
    {
        QFETCH(QString, text);
        TestProgramFolder folder;
        Database& db = folder.db();
        for (const ReferenceListDef& def : ReferenceListCatalogue::lists()) {
            // Inside the loop, because each list that accepted the name has changed its table by
            // the time the next one is tried.
            const auto before = fingerprint(db);
            ReferenceList list(db, def);
            EntryResult result = list.add(text);
            if (text.contains(QLatin1Char('\''))) {
                QCOMPARE(result.outcome, EntryOutcome::NameHasQuote);
                QCOMPARE(changedTables(before, fingerprint(db)), QStringList());
                continue;
            }
            QCOMPARE(result.outcome, EntryOutcome::Saved);
            // The list must show the new name as its last entry, trimmed but otherwise unchanged.
            QCOMPARE(list.entries().last().name, text.trimmed());
            QCOMPARE(changedTables(before, fingerprint(db)), QStringList { QString::fromLatin1(def.table) });
        }
    }
};

// Supplies main() with the application object that the widgets need. The .moc file has to be
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(HostileTextTest)
#include "tst_hostiletext.moc"
