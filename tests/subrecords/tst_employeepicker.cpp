/*
 * Tests the employee picker and its condition dialog against a small staff table: which rows are
 * listed, how one condition narrows them, and what pickEmployee hands back. The picker takes no
 * database argument yet lists rows written through folder.db(), so each test creates its
 * TestProgramFolder before it opens a window. Dialogs opened from inside a call are worked by
 * DialogScript handlers, which must be registered before that call.
 */
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "subrecords/ui/SubrecordCommands.h"
#include "subrecords/ui/Tfrmsystemsearch.h"
#include "subrecords/ui/Tfrmsystemsearch_info.h"
#include "support/DialogScript.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QtTest>

namespace {

// Values go by position: the first two are number and name, the rest follow the column array. A
// short list is allowed, because QStringList::value gives an empty string past the end: the eight
// values of 002 leave Phone1, Mobile and Email empty.
void addStaff(Database& db, const QStringList& values, int sflz = 0)
{
    const char* const columns[]
        = { "Sex", "Nation", "NativePlace", "Address", "EmployDate", "Department", "Phone1", "Mobile", "Email" };
    StaffRow row(values.value(0), values.value(1));
    for (int i = 0; i < int(std::size(columns)); ++i)
        row.set(QLatin1String(columns[i]), values.value(i + 2));
    row.set("sflz", sflz).addTo(db);
}

// The rows are picked to tell the searches apart. 003 shares surname, sex and nation with 001 but
// has sflz 1, so it would turn up in those results if resigned staff were not left out. 010 has
// exactly 南京 as native place, while 001 only contains it.
void fillStaff(Database& db)
{
    addStaff(db,
        { "001", "张三", "男", "汉族", "江苏南京", "中山路1号", "2010-05-01", "总部/财务部", "025-1", "139", "z@x" });
    addStaff(db, { "002", "李四", "女", "回族", "江苏苏州", "人民路2号", "2012-07-01", "总部/生产部" });
    addStaff(db, { "003", "张五", "男", "汉族", "浙江杭州", "西湖路3号", "2015-01-01", "总部" }, 1);
    addStaff(db, { "010", "王六", "男", "满族", "南京", "", "2018-01-01", "总部" });
}

QStringList numbers(Tfrmsystemsearch& picker)
{
    GridModel* model = picker.grid()->model();
    model->fetchAll();
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->value(row, "BID").toString();
    return result;
}

// A failed QVERIFY2 returns from this helper only. The failure is recorded, but the calling test
// or handler carries on.
void press(QWidget& window, const char* name)
{
    auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    button->click();
}

} // namespace

class EmployeePickerTest : public QObject {
    Q_OBJECT

private slots:
    void lists_current_staff_only()
    {
        TestProgramFolder folder;
        fillStaff(folder.db());
        Tfrmsystemsearch picker;
        QCOMPARE(numbers(picker), (QStringList { "001", "002", "010" }));
        QCOMPARE(picker.windowTitle(), QStringLiteral("查询系统"));
        saveScreenshot(picker, "picker.png");
    }

    void one_condition_narrows_the_list_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("number part") << "编号" << false << "0" << QStringList { "001", "002", "010" };
        // "01" is part of both 001 and 010, so an empty result shows that the whole number is
        // compared.
        QTest::newRow("number exact") << "编号" << true << "01" << QStringList {};
        QTest::newRow("name part, resigned left out") << "姓名" << false << "张" << QStringList { "001" };
        QTest::newRow("sex exact") << "性别" << true << "男" << QStringList { "001", "010" };
        QTest::newRow("nation exact") << "民族" << true << "汉族" << QStringList { "001" };
        QTest::newRow("native place part") << "籍贯" << false << "南京" << QStringList { "001", "010" };
        QTest::newRow("native place exact") << "籍贯" << true << "南京" << QStringList { "010" };
        QTest::newRow("address trimmed") << "家庭住址" << false << " 人民路 " << QStringList { "002" };
        // 010 was added with an empty address and is still expected, so an empty string counts as
        // filled here.
        QTest::newRow("empty text matches what is filled")
            << "家庭住址" << false << "" << QStringList { "001", "002", "010" };
        // The quote must reach the query as plain text. No name contains one, so the list is
        // empty, and the test also requires that no message was shown.
        QTest::newRow("quote is only a character") << "姓名" << false << "'" << QStringList {};
    }

    void one_condition_narrows_the_list()
    {
        QFETCH(QString, item);
        QFETCH(bool, exact);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TestProgramFolder folder;
        fillStaff(folder.db());
        ScriptedMessages messages;
        DialogScript script;
        // Runs while SearchBtnClick has the condition dialog open, and reads the fetched row
        // values by reference. Opt2 asks for an exact match, Opt1 for a part.
        script.on("Tfrmsystemsearch_info", [&](QDialog& dialog) {
            dialog.findChild<QComboBox*>("TiaoJianCmb")->setCurrentText(item);
            dialog.findChild<QRadioButton*>(exact ? "Opt2" : "Opt1")->setChecked(true);
            dialog.findChild<QLineEdit*>("SearchStrEdt")->setText(text);
            press(dialog, "SearchBtn");
            return dialog.result();
        });
        Tfrmsystemsearch picker;
        picker.SearchBtnClick();
        QCOMPARE(numbers(picker), found);
        QVERIFY(messages.shown().isEmpty());
        // Dropping the condition brings back the three current employees, not all four rows.
        picker.ShowAllBtnClick();
        QCOMPARE(numbers(picker).size(), 3);
    }

    void the_condition_dialog_wants_an_item()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        Tfrmsystemsearch_info dialog;
        QCOMPARE(dialog.findChild<QComboBox*>("TiaoJianCmb")->currentIndex(), -1);
        QVERIFY(dialog.findChild<QRadioButton*>("Opt1")->isChecked());
        dialog.SearchBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("请选择查询依据！"));
        // Rejected is also the result a QDialog starts with, so this shows that the dialog was not
        // accepted, not that it was closed.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void the_chosen_employee_is_returned_with_the_fields_dialogs_take()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        fillStaff(db);
        db.execute("update baseinfo set df_scjfsj='2019-01-01', df_ljjfcs=3 where BID='001'");
        // Nulls must come back as text a dialog can show: an empty string for the date and "0" for
        // the count.
        db.execute("update baseinfo set df_scjfsj=null, df_ljjfcs=null where BID='002'");
        DialogScript script;
        QString chosen;
        script.on("Tfrmsystemsearch", [&](QDialog& dialog) {
            auto& picker = static_cast<Tfrmsystemsearch&>(dialog);
            GridModel* model = picker.grid()->model();
            // One handler serves both calls, because chosen is read when the picker opens: "001"
            // gives row 0 and "002" row 1. The current row has to be set before Return, which
            // picks it.
            picker.grid()->view()->setCurrentIndex(model->index(chosen == "002" ? 1 : 0, 0));
            QTest::keyClick(picker.grid()->view(), Qt::Key_Return);
            return dialog.result();
        });
        chosen = "001";
        std::optional<PickedEmployee> first = pickEmployee(nullptr);
        QVERIFY(first);
        QCOMPARE(first->BID, QStringLiteral("001"));
        QCOMPARE(first->Name, QStringLiteral("张三"));
        QCOMPARE(first->EmployDate, QStringLiteral("2010-05-01"));
        QCOMPARE(first->Department, QStringLiteral("总部/财务部"));
        QCOMPARE(first->value("df_scjfsj"), QStringLiteral("2019-01-01"));
        QCOMPARE(first->value("df_ljjfcs"), QStringLiteral("3"));
        QCOMPARE(first->Phone1, QStringLiteral("025-1"));
        QCOMPARE(first->Mobile, QStringLiteral("139"));
        QCOMPARE(first->Email, QStringLiteral("z@x"));

        chosen = "002";
        std::optional<PickedEmployee> second = pickEmployee(nullptr);
        QVERIFY(second);
        QCOMPARE(second->BID, QStringLiteral("002"));
        QCOMPARE(second->value("df_scjfsj"), QString());
        QCOMPARE(second->value("df_ljjfcs"), QStringLiteral("0"));
    }

    void closing_without_a_choice_returns_nothing()
    {
        TestProgramFolder folder;
        fillStaff(folder.db());
        DialogScript script;
        script.on("Tfrmsystemsearch", [&](QDialog& dialog) {
            press(dialog, "ExitBtn");
            return dialog.result();
        });
        QVERIFY(!pickEmployee(nullptr));
    }

    void choosing_from_an_empty_list_is_refused()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        Tfrmsystemsearch picker;
        picker.SelectBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("表格内没有要选定的记录！"));
        QVERIFY(!picker.picked());
        QCOMPARE(picker.result(), int(QDialog::Rejected));
    }

    void custom_captions_title_nation_native_place_and_address()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute("update zdsz set zd_name='族别', sg=0 where biao='baseinfo' and zd='Nation'");
        {
            Tfrmsystemsearch picker;
            QCOMPARE(picker.grid()->model()->columns()[3].caption, QStringLiteral("族别"));
            QCOMPARE(picker.grid()->model()->columns()[4].caption, QStringLiteral("籍贯"));
        }
        // Only sg changes and zd_name stays 族别, yet the standard caption is expected again: the
        // custom one counts only while sg is 0. A new picker is built after the update to see it.
        db.execute("update zdsz set sg=1 where biao='baseinfo' and zd='Nation'");
        Tfrmsystemsearch picker;
        QCOMPARE(picker.grid()->model()->columns()[3].caption, QStringLiteral("民族"));
    }
};

QTEST_MAIN(EmployeePickerTest)
#include "tst_employeepicker.moc"
