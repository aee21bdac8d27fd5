/*
 * Follows sensitive staff data along the paths by which an operator can get at it: main grid,
 * record form, printed card, staff export, search and reminder lists. FieldClasses says which
 * columns are masked and how, and SensitiveView joins that to the operator's right, the column
 * chakanmingan. On the screen a sensitive value is masked even for a holder of the right; the
 * right decides what is printed, exported and searched. Tests that need data work in a
 * TestProgramFolder of their own and write the staff, the right and the classes before they open a
 * window.
 */
#include "access/OperatorAccounts.h"
#include "base/Clock.h"
#include "base/FieldCatalogue.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/SchemaUpgrade.h"
#include "db/Statement.h"
#include "grid/GridLayout.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "main/ui/TfrmMain.h"
#include "main/ui/Tfrmtuixiu.h"
#include "privacy/FieldClasses.h"
#include "privacy/SensitiveReveal.h"
#include "privacy/SensitiveView.h"
#include "privacy/ui/MaskedColumns.h"
#include "records/FieldCaptions.h"
#include "records/StaffExport.h"
#include "records/StaffFilter.h"
#include "records/StatutoryRetirement.h"
#include "records/ui/SearchRun.h"
#include "records/ui/TfrmBaseedit.h"
#include "report/ui/ReportPreviewDialog.h"
#include "subrecords/ClassifiableFields.h"
#include "subrecords/ContractModule.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/ChildControl.h"
#include "support/DialogScript.h"
#include "support/ListModuleDriver.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/StaffListStandIn.h"
#include "support/TestProgramFolder.h"
#include "support/XlsxCells.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <stdexcept>

using namespace ListModuleDriver;

namespace {

// The full values as addPerson stores them. The masked forms stand beside them in the data of the
// test that follows them along every path.
const QString kIdNumber = QStringLiteral("110105199003070021");
const QString kMobile = QStringLiteral("13812345678");
const QString kAddress = QStringLiteral("北京市朝阳区建国路88号");
const QString kBankAccount = QStringLiteral("6222021234567890123");
// Email is an ordinary column as delivered, so this value is the counterpart that must come
// through unmasked.
const QString kEmail = QStringLiteral("zhangsan@example.cn");

// Returns the id of the new row, which has to be read before anything else is inserted. The
// constants are bound in the order of the question marks.
qint64 addPerson(Database& db)
{
    db.execute(
        QStringLiteral("insert into baseinfo (BID, Name, Sex, CodeID, Mobile, Address, Gongzi, Email, gl, bdwgl, "
                       "sflz) values ('S01', '张三', '男', ?, ?, ?, ?, ?, 1, 1, 0)"),
        { kIdNumber, kMobile, kAddress, kBankAccount, kEmail });
    return db.lastInsertId();
}

// Changes the right of the one operator the tests run as. It only updates, so the row for 管理员 must
// already exist.
void holdRight(Database& db, bool held)
{
    db.execute(QStringLiteral("update operator set chakanmingan=? where username='管理员'"), { held ? 1 : 0 });
}

QString stored(Database& db, const QString& column, qint64 id)
{
    // The column comes from the test's own table.
    return db.scalar(QStringLiteral("select %1 from baseinfo where id=?").arg(column), { id }).toString();
}

// Counts the recorded changes to one table. Tests compare the count before and after a step, so
// rows already there don't matter.
qint64 historyCount(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("select count(*) from change_history where tbl=?"), { table }).toLongLong();
}

// Gives an empty text if pdftotext fails to start or doesn't finish within 30 seconds.
QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Answers the reason dialog with the reason, or cancels it when the reason is empty.
DialogScript::Step giveReason(const QString& reason, int* asked = nullptr)
{
    return [reason, asked](QDialog& dialog) {
        if (asked)
            ++*asked;
        if (reason.isEmpty())
            return int(QDialog::Rejected);
        child<QComboBox>(dialog, "ReasonCmb")->setEditText(reason);
        child<QPushButton>(dialog, "SureBtn")->click();
        return dialog.result();
    };
}

// Exports BID and one other column for one person and returns the cell of that other column. The
// columns keep the order in which StaffExport offers them, so BID has to be offered before the
// wanted column for the cell to be the second in its row.
QString cellOfExport(Database& db, qint64 id, const QString& column, const QString& file)
{
    FieldCaptions captions = FieldCaptions::load(db);
    std::vector<ExportColumn> columns;
    for (const ExportColumn& offered : StaffExport::columns(captions)) {
        const QString name = QLatin1String(offered.field->column);
        if (name == QLatin1String("BID") || name == column)
            columns.push_back(offered);
    }
    // The view is loaded on each call, so a right set by holdRight beforehand is taken into
    // account.
    const SensitiveView view = SensitiveView::load(db, QStringLiteral("管理员"), ClassifiableFields::all());
    // An empty result means success. On failure the returned text matches no expected value, so
    // the caller's comparison fails.
    if (!StaffExport::write(db, file, columns, { id }, view).isEmpty())
        return QStringLiteral("(not written)");
    // Row 1 is the person under the headings, cell 1 the column after BID.
    return XlsxCells::rows(file).value(1).value(1);
}

} // namespace

// Sensitive personal information: masked on every path for an operator without the right
// 查看敏感信息, one recorded click away for one who holds it.
class SensitiveInformationTest : public QObject {
    Q_OBJECT

private slots:
    // Adds a second operator after the upgrade, so the test covers both an account that was there
    // and one that starts with the defaults: 管理员 has both rights, the new account neither.
    void the_upgrade_gives_the_new_rights_to_the_administrator_only()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        SchemaUpgrade::apply(db);
        OperatorAccounts::add(db, QStringLiteral("王五"), QStringLiteral("x"));
        for (const char* right : { "chakanmingan", "chulijilu" }) {
            QCOMPARE(
                db.scalar(QStringLiteral("select %1 from operator where username='管理员'").arg(right)).toInt(), 1);
            // The column name is put in with arg() because SQL can't bind a name as a parameter;
            // the names come from the list above.
            QCOMPARE(db.scalar(QStringLiteral("select %1 from operator where username='王五'").arg(right)).toInt(), 0);
        }
    }

    // The flag is the class as delivered. The last two rows are ordinary fields, so the test also
    // goes from ordinary to sensitive.
    void delivered_classes_and_the_administrators_changes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("identity number") << "baseinfo"
                                         << "CodeID" << true;
        QTest::newRow("mobile") << "baseinfo"
                                << "Mobile" << true;
        QTest::newRow("home telephone") << "baseinfo"
                                        << "Phone1" << true;
        QTest::newRow("home address") << "baseinfo"
                                      << "Address" << true;
        QTest::newRow("salary account") << "baseinfo"
                                        << "Gongzi" << true;
        QTest::newRow("housing fund account") << "baseinfo"
                                              << "Zhufang" << true;
        QTest::newRow("salary amount") << "gongzi"
                                       << "Gz7" << true;
        QTest::newRow("party fee") << "dfgl"
                                   << "JF_Money" << true;
        QTest::newRow("injury") << "gongshang"
                                << "Shang_Degree" << true;
        QTest::newRow("e-mail") << "baseinfo"
                                << "Email" << false;
        QTest::newRow("contract end") << "ldht"
                                      << "EndDate" << false;
    }

    // Turns the delivered class into its opposite, then sets a mask of another kind, and checks
    // the class and the history after each change. The classes are loaded again each time, so what
    // is checked is what was stored.
    void delivered_classes_and_the_administrators_changes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, sensitive);
        TestProgramFolder folder;
        Database& db = folder.db();
        // set() refuses a field that isn't in the catalogue, so a wrong name in the data shows up
        // here first.
        QVERIFY(FieldClasses::find(ClassifiableFields::all(), table, column));
        QCOMPARE(FieldClasses::load(db, ClassifiableFields::all()).isSensitive(table, column), sensitive);

        const qint64 before = historyCount(db, QStringLiteral("field_class"));
        // std::nullopt makes a field ordinary. Mobile therefore goes from sensitive to ordinary,
        // while the e-mail goes from ordinary to Hidden.
        FieldClasses::set(db, ClassifiableFields::all(), table, column,
            sensitive ? std::nullopt : std::optional(MaskPattern::Hidden));
        QCOMPARE(FieldClasses::load(db, ClassifiableFields::all()).isSensitive(table, column), !sensitive);
        QCOMPARE(historyCount(db, QStringLiteral("field_class")), before + 1);
        FieldClasses::set(db, ClassifiableFields::all(), table, column, MaskPattern::Phone);
        QCOMPARE(
            FieldClasses::load(db, ClassifiableFields::all()).maskOf(table, column), std::optional(MaskPattern::Phone));
        // Counted from the start: one entry for the first change and two for the second. This
        // holds for mobile too, where the row replaced is the one that made it ordinary.
        QCOMPARE(historyCount(db, QStringLiteral("field_class")), before + 3); // the old row out, the new in
    }

    // BID and Name are real columns of baseinfo and are still refused, just like a column that
    // doesn't exist. The refusal comes even when the call would only make the field ordinary.
    void only_catalogued_fields_take_a_class()
    {
        TestProgramFolder folder;
        for (const char* column : { "BID", "Name", "Photo", "nosuchcolumn" })
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                FieldClasses::set(folder.db(), ClassifiableFields::all(), QStringLiteral("baseinfo"),
                    QLatin1String(column), std::nullopt));
    }

    // Builds ten rows, five fields with and without the right. The input is the object name of the
    // field's edit in the record form. For the e-mail the masked text equals the value, which the
    // test uses to tell an ordinary field from a sensitive one.
    void every_path_shows_a_sensitive_value_as_the_right_allows_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<bool>("right");
        const struct {
            const char* column;
            const char* input;
            QString value;
            QString masked;
        } fields[] = {
            { "CodeID", "ShenFenEdt", kIdNumber, QStringLiteral("110105********0021") },
            { "Mobile", "MobileEdt", kMobile, QStringLiteral("138****5678") },
            { "Address", "AddressEdt", kAddress, QStringLiteral("北京市朝阳区***") },
            { "Gongzi", "GZYHEdt", kBankAccount, QStringLiteral("***************0123") },
            { "Email", "EmailEdt", kEmail, kEmail }, // ordinary: in full for everyone
        };
        for (const auto& field : fields) {
            for (bool right : { true, false }) {
                QTest::addRow("%s, %s", field.column, right ? "with the right" : "without the right")
                    << QString::fromLatin1(field.column) << QString::fromLatin1(field.input) << field.value
                    << field.masked << right;
            }
        }
    }

    // Takes one value through the grid, the form, the card, the export and the search in a single
    // program folder. The right is set before any of them is opened or loaded.
    void every_path_shows_a_sensitive_value_as_the_right_allows()
    {
        QFETCH(QString, column);
        QFETCH(QString, input);
        QFETCH(QString, value);
        QFETCH(QString, masked);
        QFETCH(bool, right);
        // The text expected wherever data leaves the program. For CodeID that is the full number
        // with the right and 110105********0021 without it.
        const QString takenOut = right ? value : masked;
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db);
        holdRight(db, right);
        ScriptedMessages messages;

        // The main grid: masked on screen for everyone; printed and exported as the right allows.
        GridModel grid(db);
        grid.setColumns(maskedColumns(GridLayout::gridColumns(GridLayout::load(db)), QStringLiteral("baseinfo")));
        grid.setSource(StaffFilter::all().currentStaff());
        const int gridColumn = grid.columnOf(column);
        // The masked form is expected in both runs, with the right and without it.
        QCOMPARE(grid.text(0, gridColumn), masked);
        // Output has a role for the text and one for the value. Both are checked, because masking
        // just one would let the full value out through the other.
        QCOMPARE(grid.index(0, gridColumn).data(GridModel::OutputTextRole).toString(), takenOut);
        QCOMPARE(grid.index(0, gridColumn).data(GridModel::OutputValueRole).toString(), takenOut);

        // The record form: masked and not editable until revealed.
        DialogScript script;
        TfrmBaseedit form({ id }, 0);
        auto* edit = child<QLineEdit>(form, input.toLatin1().constData());
        QCOMPARE(edit->text(), masked);
        // Read-only goes with being masked: CodeID is locked in both runs, the e-mail can be
        // edited in both.
        QCOMPARE(edit->isReadOnly(), masked != value);

        // The card printed from the form.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
        script.on(QStringLiteral("ReportPreviewDialog"), [&](QDialog& dialog) {
            static_cast<ReportPreviewDialog&>(dialog).exportPdf(pdf);
            return int(QDialog::Rejected);
        });
        child<QAbstractButton>(form, "printBtn")->click();
        const QString card = pdfText(pdf);
        // This check must come before the next one: an empty text, as from a failed conversion,
        // contains no full value either and would satisfy it.
        QVERIFY2(card.contains(takenOut), qPrintable(card));
        if (!right && masked != value)
            QVERIFY(!card.contains(value));

        // The staff export, read back from the workbook.
        QCOMPARE(cellOfExport(db, id, column, dir.filePath(QStringLiteral("staff.xlsx"))), takenOut);

        // The search on the field.
        StaffListStandIn list(db);
        // No department has this name, so the list starts empty. A single row after the search can
        // then only have come from the search.
        list.showStaff(StaffFilter::departmentContains(QStringLiteral("没有这个部门")));
        // Searches for the full value. A hit would confirm it to the operator even though the
        // cells stay masked, which is why the search needs the right as well.
        const bool searched
            = SearchRun::show(nullptr, list, { SearchCriterion::matching(column, value) }, SearchMode::Exact);
        // An ordinary field can be searched by everyone: the e-mail is allowed in both runs,
        // CodeID only with the right.
        const bool allowed = right || masked == value;
        QCOMPARE(searched, allowed);
        if (allowed)
            QCOMPARE(list.rowCount(), 1);
        else
            QCOMPARE(messages.lastText(), SensitiveView::kSearchRefused);
    }

    // Changes the classes while the main window is open: CodeID becomes ordinary and Email hidden,
    // so unmasking and masking are both seen in one refresh.
    void the_main_grid_masks_as_the_classes_say_after_they_change()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addPerson(db);
        ScriptedMessages messages;
        TfrmMain window(loggedIn());
        window.resize(1000, 600);
        window.show();
        // Start-up goes on after show() has returned, so the test keeps the event loop running
        // until the window reports that it is done.
        QTRY_VERIFY(window.startupDone());
        GridModel& model = window.model();
        // The column numbers are taken once and used again after the change, so a refresh that
        // moved the columns would fail the test.
        const int codeId = model.columnOf(QStringLiteral("CodeID"));
        const int email = model.columnOf(QStringLiteral("Email"));
        QCOMPARE(model.text(0, codeId), QStringLiteral("110105********0021"));
        QCOMPARE(model.text(0, email), kEmail);

        FieldClasses::set(
            db, ClassifiableFields::all(), QStringLiteral("baseinfo"), QStringLiteral("CodeID"), std::nullopt);
        FieldClasses::set(
            db, ClassifiableFields::all(), QStringLiteral("baseinfo"), QStringLiteral("Email"), MaskPattern::Hidden);
        // FieldClasses::set is given the database and no window, so an open window has to be told
        // to take up the new classes.
        window.applyFieldClasses();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.text(0, codeId), kIdNumber);
        QCOMPARE(model.text(0, email), QStringLiteral("***"));
    }

    // A field may be given bare or with its table in front; the default table applies to the bare
    // ones.
    void a_search_on_a_sensitive_field_needs_the_right_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("defaultTable");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("record search by identity number") << "CodeID"
                                                          << "baseinfo" << true;
        QTest::newRow("picker search by address") << "Address"
                                                  << "baseinfo" << true;
        QTest::newRow("party fee search by amount") << "dfgl.JF_Money"
                                                    << "dfgl" << true;
        // The table in front wins over the default: Mobile is looked up in baseinfo although the
        // list is that of gongzi.
        QTest::newRow("salary list by a listed mobile") << "baseinfo.Mobile"
                                                        << "gongzi" << true;
        QTest::newRow("record search by name") << "Name"
                                               << "baseinfo" << false;
        QTest::newRow("party fee search by remark") << "dfgl.Bz"
                                                    << "dfgl" << false;
    }

    // Works on the delivered classes alone, without a database. With the right nothing is refused;
    // without it a sensitive field comes back just as it was passed in, with its table if it had
    // one.
    void a_search_on_a_sensitive_field_needs_the_right()
    {
        QFETCH(QString, field);
        QFETCH(QString, defaultTable);
        QFETCH(bool, sensitive);
        const FieldClasses classes = FieldClasses::delivered(ClassifiableFields::all());
        QVERIFY(SensitiveView(classes, true).refusedSearch({ field }, defaultTable).isEmpty());
        QCOMPARE(SensitiveView(classes, false).refusedSearch({ field }, defaultTable),
            sensitive ? QStringList { field } : QStringList());
    }

    // Makes BirthDate, from which the retirement month is worked out, a hidden field. The display
    // must be masked while the calculation still gets the stored date.
    void a_field_the_administrator_classes_sensitive_is_masked_in_the_retirement_reminder()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, BirthDate, txlb, sflz) "
                                  "values ('S03', '王五', '男', '1960-07-01', ?, 0)"),
            { StatutoryRetirement::textOf(RetirementCategory::Male) });
        FieldClasses::set(db, ClassifiableFields::all(), QStringLiteral("baseinfo"), QStringLiteral("BirthDate"),
            MaskPattern::Hidden);
        ScriptedMessages messages;
        // The reference date is passed in, so the result doesn't depend on the day the test is
        // run.
        Tfrmtuixiu window(QDate(2026, 12, 15));
        QAbstractItemModel* rows = window.model();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->index(0, 1).data().toString(), QStringLiteral("王五"));
        // Hidden leaves nothing of the date visible, not even the year.
        QCOMPARE(rows->index(0, 3).data().toString(), QStringLiteral("***"));
        // The month is worked out from the stored date all the same.
        QCOMPARE(rows->index(0, 5).data().toString(), QStringLiteral("2020年7月"));
    }

    // Checks a list that joins two tables: EmployDate comes from baseinfo and EndDate from ldht,
    // and each is masked by the class of its own table. The name stays readable.
    void a_field_the_administrator_classes_sensitive_is_masked_in_the_start_up_reminder_lists()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, QStringLiteral("S02"), QStringLiteral("李四"));
        // The end date is counted from Clock::today(), so the contract is about to run out
        // whenever the test is run.
        db.execute(QStringLiteral("insert into ldht (BID, StartDate, EndDate) values ('S02', '2020-01-01', ?)"),
            { Clock::today().addDays(3).toString(Qt::ISODate) });
        FieldClasses::set(db, ClassifiableFields::all(), QStringLiteral("baseinfo"), QStringLiteral("EmployDate"),
            MaskPattern::Hidden);
        FieldClasses::set(
            db, ClassifiableFields::all(), QStringLiteral("ldht"), QStringLiteral("EndDate"), MaskPattern::Hidden);
        ScriptedMessages messages;
        DialogScript script;
        QStringList shown;
        // The texts are collected inside the callback and compared after it, because a failing
        // QCOMPARE in the lambda would leave just the lambda and not the test.
        inModule(script, ContractModule::descriptor(), [&](SubrecordListWindow& window) {
            window.showDue(0);
            shown << column(window, QStringLiteral("baseinfo.Name"))
                  << column(window, QStringLiteral("baseinfo.EmployDate"))
                  << column(window, QStringLiteral("ldht.EndDate"));
        });
        // The extra parentheses keep the commas in the braces from being read as further arguments
        // of the macro.
        QCOMPARE(shown, (QStringList { "李四", "***", "***" }));
    }
};

QTEST_MAIN(SensitiveInformationTest)
#include "tst_sensitiveinformation.moc"
