/*
 * Exercises the postcode table, the add and edit dialogs and the lookup window against a real
 * database, checking results both in the widgets and by direct SQL. Test bodies create a
 * TestProgramFolder before any window: the windows take no database argument, yet what they write
 * is read back through folder.db(). ScriptedMessages records message boxes and answers questions,
 * and a DialogRunner handler acts on a dialog in place of a user. Widgets are looked up by object
 * name, so renaming one in a window breaks these tests.
 */
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "tools/PostcodeTable.h"
#include "tools/ui/TfrmYouBian.h"
#include "tools/ui/Tfrmyoubian_add.h"
#include "tools/ui/Tfrmyoubian_edit.h"
#include "tools/ui/ToolCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Picks the same column in memory that a search picks in the table, so expected hits can be worked
// out without SQL.
QString fieldOf(const PostcodeRow& row, PostcodeColumn column)
{
    switch (column) {
    case PostcodeColumn::Province:
        return row.province;
    case PostcodeColumn::City:
        return row.city;
    case PostcodeColumn::AreaCode:
        return row.telId;
    case PostcodeColumn::Postcode:
        return row.postId;
    }
    // A column added to the enum needs its own case above; otherwise it reads as empty text and no
    // row is expected for a non-empty search.
    return {};
}

// Keeps the order of the rows, so comparing two id lists also compares their sorting.
QList<qint64> idsOf(const QList<PostcodeRow>& rows)
{
    QList<qint64> ids;
    for (const PostcodeRow& row : rows)
        ids.append(row.id);
    return ids;
}

// Serves both the add and the edit dialog, which use the same four object names. All four line
// edits must exist, and setText replaces whatever the dialog had loaded.
void fill(
    QDialog& dialog, const QString& province, const QString& city, const QString& areaCode, const QString& postcode)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("ShengEdt"))->setText(province);
    dialog.findChild<QLineEdit*>(QStringLiteral("CityEdt"))->setText(city);
    dialog.findChild<QLineEdit*>(QStringLiteral("QuhaoEdt"))->setText(areaCode);
    dialog.findChild<QLineEdit*>(QStringLiteral("YoubianEdt"))->setText(postcode);
}

// Gives null when the window has no push button of that name; callers click the result directly,
// so the name must match exactly.
QPushButton* button(QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Compares the pair exactly, without trimming. The query sets no order, so use it only for a pair
// that a single row holds.
qint64 idOf(Database& db, const QString& province, const QString& city)
{
    return db.scalar(QStringLiteral("select id from ybqh where province = ? and city = ?"), { province, city })
        .toLongLong();
}

// Counts in the database itself, so that a grid or a dialog can be checked against something it
// did not produce.
int rowCount(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from ybqh")).toInt();
}

// The texts come in grid order: 0 province, 1 city, 2 area code, 3 postcode. Every cell of the row
// must hold an item, as item() returns null for an unset cell.
QStringList gridRow(QTableWidget* grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts.append(grid->item(row, column)->text());
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name.
class PostcodeTest : public QObject {
    Q_OBJECT

private slots:
    void search_finds_every_row_containing_the_text_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // States whether the text should match at all, so a row meant to find something cannot
        // pass by comparing two empty lists.
        QTest::addColumn<bool>("found");
        QTest::newRow("area code 10") << int(PostcodeColumn::AreaCode) << "10" << true;
        QTest::newRow("province 河北") << int(PostcodeColumn::Province) << "河北" << true;
        QTest::newRow("city 州") << int(PostcodeColumn::City) << "州" << true;
        QTest::newRow("postcode 000") << int(PostcodeColumn::Postcode) << "000" << true;
        // The four quote rows are met by the record the test adds itself; for example 2'3 lies
        // inside its postcode 12'34.
        QTest::newRow("city with a quote") << int(PostcodeColumn::City) << "'" << true;
        QTest::newRow("province with a quote") << int(PostcodeColumn::Province) << "O'" << true;
        QTest::newRow("area code with a quote") << int(PostcodeColumn::AreaCode) << "0'1" << true;
        QTest::newRow("postcode with a quote") << int(PostcodeColumn::Postcode) << "2'3" << true;
        // Pasted into the SQL text, this would close the literal and add a condition that is true
        // for every row. Taken as plain text it occurs in no postcode.
        QTest::newRow("quoted condition finds nothing") << int(PostcodeColumn::Postcode) << "' or '1'='1" << false;
        // Every string contains the empty string, so the expected list is the whole table.
        QTest::newRow("empty text lists every row") << int(PostcodeColumn::Postcode) << "" << true;
    }

    void search_finds_every_row_containing_the_text()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, found);
        TestProgramFolder folder;
        PostcodeTable table(folder.db());
        // The id 0 is not relied on: the ids compared below are read back through all().
        table.add(
            { 0, QStringLiteral("O'Hare省"), QStringLiteral("圣'城"), QStringLiteral("0'1"), QStringLiteral("12'34") });
        const QList<PostcodeRow> all = table.all();
        QList<qint64> expected;
        for (const PostcodeRow& row : all) {
            if (fieldOf(row, PostcodeColumn(column)).contains(text))
                expected.append(row.id);
        }
        // Checks the test data first: the in-memory filter must agree with the found flag before
        // the search is judged by it.
        QCOMPARE(!expected.isEmpty(), found);
        QCOMPARE(idsOf(table.search(PostcodeColumn(column), text)), expected);
    }

    // All three codes end in 10 and none equals it, so a search by equality or by prefix would
    // miss them.
    void area_code_10_finds_more_than_the_equal_code()
    {
        TestProgramFolder folder;
        const QList<PostcodeRow> rows
            = PostcodeTable(folder.db()).search(PostcodeColumn::AreaCode, QStringLiteral("10"));
        QStringList codes;
        for (const PostcodeRow& row : rows)
            codes.append(row.telId);
        QVERIFY(codes.contains(QStringLiteral("010")));
        QVERIFY(codes.contains(QStringLiteral("0310")));
        QVERIFY(codes.contains(QStringLiteral("0510")));
    }

    void add_checks_required_fields_and_the_pair()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        const int before = rowCount(folder.db());
        Tfrmyoubian_add window;
        // Blanks alone count as no province. The city is valid here, so only the province can
        // cause the refusal.
        fill(window, QStringLiteral("  "), QStringLiteral("新城"), QString(), QString());
        window.SaveBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("请填写省份名称！"));
        fill(window, QStringLiteral("河北省"), QStringLiteral(" "), QString(), QString());
        window.SaveBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("请填写城市名称！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提示"));

        // With the blanks trimmed this is a pair already stored. The area code 0999 differs from
        // the stored one, which shows that province and city alone decide what a duplicate is.
        fill(window, QStringLiteral(" 河北省 "), QStringLiteral("唐山市 "), QStringLiteral("0999"), QString());
        window.SaveBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("要保存的省份和城市名与数据库中已有记录重复！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("记录重复"));
        QCOMPARE(messages.shown().last().kind, MessageKind::Warning);
        // Covers all three refused saves at once: none of them wrote a row.
        QCOMPARE(rowCount(folder.db()), before);

        fill(window, QStringLiteral(" 河北省 "), QStringLiteral(" 雄安新区 "), QStringLiteral(" 0312 "),
            QStringLiteral("071700"));
        window.SaveBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("成功"));
        QCOMPARE(rowCount(folder.db()), before + 1);
        // The lookup uses the names without blanks, so finding the row also proves that the saved
        // values were trimmed.
        const PostcodeRow saved
            = PostcodeTable(folder.db()).find(idOf(folder.db(), QStringLiteral("河北省"), QStringLiteral("雄安新区")));
        QCOMPARE(saved.telId, QStringLiteral("0312"));
        QCOMPARE(saved.postId, QStringLiteral("071700"));
        // A successful save clears the fields, leaving the window ready for another entry.
        QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("ShengEdt"))->text().isEmpty());
        QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("YoubianEdt"))->text().isEmpty());
        // Only the successful save is listed, not the refused ones, and it carries the id the
        // database gave the row.
        QCOMPARE(window.addedRows().size(), 1);
        QCOMPARE(window.addedRows().first().id, saved.id);
    }

    // The unchanged pair still matches the row being edited. Treating that as a duplicate would
    // make it impossible to correct a postcode alone.
    void edit_of_the_postcode_alone_saves_without_a_duplicate_test()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        const qint64 id = idOf(folder.db(), QStringLiteral("河北省"), QStringLiteral("唐山市"));
        Tfrmyoubian_edit window(id);
        QCOMPARE(window.windowTitle(), QStringLiteral("修改邮编区号信息"));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("QuhaoEdt"))->text(), QStringLiteral("0315"));
        saveScreenshot(window, QStringLiteral("postcode-edit.png"));
        window.findChild<QLineEdit*>(QStringLiteral("YoubianEdt"))->setText(QStringLiteral("063099"));
        window.SaveBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        // The dialog is never executed; its result starts as Rejected, so Accepted can only come
        // from the save.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        const PostcodeRow row = PostcodeTable(folder.db()).find(id);
        QCOMPARE(row.city, QStringLiteral("唐山市"));
        QCOMPARE(row.postId, QStringLiteral("063099"));
    }

    void edit_refuses_renaming_into_an_existing_pair()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        const qint64 id = idOf(folder.db(), QStringLiteral("河北省"), QStringLiteral("唐山市"));
        Tfrmyoubian_edit window(id);
        fill(window, QStringLiteral("河北省"), QStringLiteral("保定市"), QStringLiteral("0315"), QStringLiteral("1"));
        window.SaveBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("修改后的省份和城市名与数据库中已有记录重复！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("记录重复"));
        QVERIFY(window.result() != QDialog::Accepted);
        QCOMPARE(PostcodeTable(folder.db()).find(id).city, QStringLiteral("唐山市"));

        // The same window remains usable after a refusal. The shortened name is part of the row's
        // stored name but equals no stored pair, so it is accepted.
        fill(
            window, QStringLiteral("河北省"), QStringLiteral("唐山"), QStringLiteral("0315"), QStringLiteral("063000"));
        window.SaveBtnClick();
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(PostcodeTable(folder.db()).find(id).city, QStringLiteral("唐山"));
        // The row whose name was refused above still exists under its own id.
        QCOMPARE(idOf(folder.db(), QStringLiteral("河北省"), QStringLiteral("保定市")) != id, true);
    }

    void lookup_window_searches_adds_edits_and_deletes_by_id()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        Database& db = folder.db();
        // Rows typed in before the pair was checked may repeat a pair; each stays its own row.
        db.execute(QStringLiteral(
            "insert into ybqh (province, city, tel_id, post_id) values ('测试省', '甲市', '0001', '1')"));
        // Same province and city as the row before; only the area codes 0001 and 0002 tell the two
        // apart in the checks below.
        db.execute(QStringLiteral(
            "insert into ybqh (province, city, tel_id, post_id) values ('测试省', '甲市', '0002', '2')"));
        TfrmYouBian window;
        QCOMPARE(window.windowTitle(), QStringLiteral("邮编区号查询"));
        auto* grid = window.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        QCOMPARE(grid->rowCount(), rowCount(db));
        QCOMPARE(gridRow(grid, 0),
            (QStringList {
                QStringLiteral("北京市"), QStringLiteral("北京市"), QStringLiteral("010"), QStringLiteral("100000") }));

        // Index 1 searches by city. The blanks around the text must be trimmed for the two rows to
        // be found.
        window.findChild<QComboBox*>(QStringLiteral("CmbTiaoJian"))->setCurrentIndex(1);
        window.findChild<QLineEdit*>(QStringLiteral("TxtSearch"))->setText(QStringLiteral(" 甲市 "));
        button(window, "SearchBtn")->click();
        QCOMPARE(grid->rowCount(), 2);
        saveScreenshot(window, QStringLiteral("postcode.png"));

        // Set before the click, because the dialog is handled while the click is still running. It
        // returns Rejected although a row was saved, and the grid must show that row all the same.
        DialogRunner::setHandler([](QDialog& dialog) {
            fill(dialog, QStringLiteral("测试省"), QStringLiteral("乙市"), QStringLiteral("0003"), QStringLiteral("3"));
            button(dialog, "SaveBtn")->click();
            return QDialog::Rejected;
        });
        button(window, "AddBtn")->click();
        // The new city does not match the search still in the box, so the third row is added to
        // the list rather than found by searching again.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(gridRow(grid, 2).at(1), QStringLiteral("乙市"));

        // Selects the 0002 row, which both the edit and the deletion below act on.
        grid->setCurrentCell(1, 0);
        DialogRunner::setHandler([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("YoubianEdt"))->setText(QStringLiteral("22"));
            button(dialog, "SaveBtn")->click();
            return dialog.result();
        });
        button(window, "EditBtn")->click();
        QCOMPARE(gridRow(grid, 1).at(3), QStringLiteral("22"));
        QCOMPARE(db.scalar(QStringLiteral("select post_id from ybqh where tel_id = '0002'")).toString(),
            QStringLiteral("22"));
        // An update by province and city would have changed this row too.
        QCOMPARE(db.scalar(QStringLiteral("select post_id from ybqh where tel_id = '0001'")).toString(),
            QStringLiteral("1"));

        // The answer has to be queued before the click that raises the question. Refusing leaves
        // all three rows in place.
        messages.answerNext(false);
        button(window, "DeleteBtn")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("确实要删除【测试省】省，城市为〖甲市〗的记录吗？"));
        QCOMPARE(grid->rowCount(), 3);
        messages.answerNext(true);
        button(window, "DeleteBtn")->click();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ybqh where city = '甲市'")).toInt(), 1);
        // The row left is the one that was not selected, so the deletion went by id and not by the
        // repeated pair.
        QCOMPARE(db.scalar(QStringLiteral("select tel_id from ybqh where city = '甲市'")).toString(),
            QStringLiteral("0001"));
        // The handler is set for the whole program, not per window, so it is removed before other
        // tests run.
        DialogRunner::setHandler(nullptr);
    }

    void lookup_window_with_nothing_listed_has_nothing_to_edit_or_delete()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        TfrmYouBian window;
        window.findChild<QLineEdit*>(QStringLiteral("TxtSearch"))->setText(QStringLiteral("没有这个省"));
        button(window, "SearchBtn")->click();
        QCOMPARE(window.findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->rowCount(), 0);
        button(window, "EditBtn")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("没有要修改的数据！"));
        button(window, "DeleteBtn")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("没有要删除的数据！"));
        // Exactly two messages: the search without hits shows none, and the delete button does not
        // go on to ask for confirmation.
        QCOMPARE(messages.shown().size(), 2);
    }

    void enter_in_the_search_text_leads_to_the_search_and_double_click_edits()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        TfrmYouBian window;
        window.show();
        // Key presses are sent to the focus widget, which is null until one of the program's
        // windows is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QComboBox*>(QStringLiteral("CmbTiaoJian"))->setCurrentIndex(3);
        auto* text = window.findChild<QLineEdit*>(QStringLiteral("TxtSearch"));
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("100000"));
        QTest::keyClick(text, Qt::Key_Return);
        // The first Return only moves the focus to the button; the second one, on the button, runs
        // the search.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SearchBtn"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto* grid = window.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("北京市"));

        QString opened;
        // The lambda holds a reference to a local variable, so the handler is removed below before
        // that variable goes away.
        DialogRunner::setHandler([&opened](QDialog& dialog) {
            opened = dialog.findChild<QLineEdit*>(QStringLiteral("CityEdt"))->text();
            return QDialog::Rejected;
        });
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the grid.
        const QRect cell = grid->visualItemRect(grid->item(0, 1));
        // An item view accepts a double click only on the cell that was pressed before, so a
        // single click has to come first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        DialogRunner::setHandler(nullptr);
        // Stays empty if no dialog was opened, so this checks both that the double click edits and
        // that it edits the right row.
        QCOMPARE(opened, QStringLiteral("北京市"));
    }

    void enter_walks_the_entry_fields_to_save()
    {
        TestProgramFolder folder;
        Tfrmyoubian_add window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const char* order[] = { "ShengEdt", "CityEdt", "QuhaoEdt", "YoubianEdt" };
        window.findChild<QLineEdit*>(QStringLiteral("ShengEdt"))->setFocus();
        // The focus starts on order[0], so the Return of pass i must land on order[i]: the first
        // goes from province to city.
        for (int i = 1; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]));
        }
        // Return in the last field moves on to the save button without pressing it; with empty
        // fields a save would be refused with a message.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SaveBtn"));
    }
};

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PostcodeTest)
#include "tst_postcode.moc"
