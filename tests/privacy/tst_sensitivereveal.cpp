/*
 * Checks that sensitive staff values stay masked on screen, in copies and in the change history
 * until an operator who holds the right reveals them, and that a reveal leaves an entry with its
 * reason. Every test makes its own TestProgramFolder and works on that folder's database, so no
 * test sees another's rows. Most put rows in with plain SQL, drive a real window through its named
 * child widgets and then compare what is shown or stored. ScriptedMessages collects the message
 * texts. DialogScript holds the steps that answer dialogs, so a step has to be registered before
 * the click that opens its dialog.
 */
#include "access/Rights.h"
#include "db/Database.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "history/ChangeHistory.h"
#include "history/ui/Tfrmbgjl.h"
#include "privacy/FieldClasses.h"
#include "privacy/SensitiveReveal.h"
#include "privacy/SensitiveView.h"
#include "privacy/ui/TfrmFieldClass.h"
#include "records/ui/TfrmBaseedit.h"
#include "subrecords/ClassifiableFields.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/ui/SubrecordListWindow.h"
#include "support/ChildControl.h"
#include "support/DialogScript.h"
#include "support/ListModuleDriver.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "tools/AddressBookModule.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace ListModuleDriver;

namespace {

// The two constants belong together: the mask keeps the first 6 and the last 4 of the 18
// characters and puts 8 stars between them. If one changes, the other has to follow.
const QString kIdNumber = QStringLiteral("110105199003070021");
const QString kMaskedId = QStringLiteral("110105********0021");

// Returns the id of the new row, which the forms and RevealRequest take, not the staff number S01.
// lastInsertId() is read straight after the insert, before another insert can replace it.
qint64 addPerson(Database& db)
{
    db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, CodeID, Mobile, gl, bdwgl, sflz) "
                              "values ('S01', '张三', '男', ?, '13812345678', 1, 1, 0)"),
        { kIdNumber });
    return db.lastInsertId();
}

// Switches the right of the operator 管理员 directly in the database. Tests that reveal a value
// without calling this rely on a fresh folder starting with the right held.
void holdRight(Database& db, bool held)
{
    db.execute(QStringLiteral("update operator set chakanmingan=? where username='管理员'"), { held ? 1 : 0 });
}

// Reads the table itself, so a test compares what was saved and not what a window shows. A column
// name can't be bound as a parameter, so arg() puts it into the text, while the id is bound.
QString stored(Database& db, const QString& column, qint64 id)
{
    // The column comes from the test's own code.
    return db.scalar(QStringLiteral("select %1 from baseinfo where id=?").arg(column), { id }).toString();
}

struct RevealEntry {
    QString kind, operatorName, bid, label;
};

// Returns the entries in the order of their ids, because the tests pick them by position. The
// filter on tbl leaves out entries about other tables, so the size of the list is the number of
// reveals.
QList<RevealEntry> revealEntries(Database& db)
{
    QList<RevealEntry> entries;
    Statement rows = db.prepare(QStringLiteral(
        "select kind, operator, bid, label from change_history where tbl='sensitive_reveal' order by id"));
    while (rows.next())
        entries.append({ rows.text(0), rows.text(1), rows.text(2), rows.text(3) });
    return entries;
}

// Builds the step that answers the reason dialog. The step keeps the pointer, so the counter must
// still exist whenever the step runs; its value shows how often the operator was asked.
DialogScript::Step giveReason(const QString& reason, int* asked)
{
    return [reason, asked](QDialog& dialog) {
        ++*asked;
        // setEditText() takes a reason that isn't in the drop-down list, but it has an effect only
        // on an editable combo box.
        child<QComboBox>(dialog, "ReasonCmb")->setEditText(reason);
        child<QPushButton>(dialog, "SureBtn")->click();
        return dialog.result();
    };
}

// Grabs a window into SCREENSHOT_DIR when it is set (used to look at the layout).
void screenshot(QWidget& window, const QString& name)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window.grab().save(QDir(dir).filePath(name));
}

// QAbstractButton::click() doesn't move the keyboard focus, so a field focused beforehand still
// has it while the button's handler runs.
void click(QWidget& window, const char* name)
{
    child<QAbstractButton>(window, name)->click();
}

// setText() replaces the whole content and works on a read-only input too. Getting a text in this
// way doesn't prove that an operator could type it, so a test that cares checks isReadOnly() as
// well.
void typeInto(QWidget& window, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(window, name);
    edit->setFocus();
    edit->setText(text);
}

} // namespace

// Showing a masked value in full: only with the right, only with a reason, always recorded.
class SensitiveRevealTest : public QObject {
    Q_OBJECT

private slots:
    // Saves a form in which nothing was revealed. The mask must not reach the database: CodeID is
    // shown as 110105********0021 and has to be stored as 110105199003070021 afterwards, while the
    // edits to Email and Phone1 do go through.
    void a_saved_form_leaves_masked_values_as_stored()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db);
        ScriptedMessages messages;
        // The constructor already fills the inputs, so the mask can be compared without showing
        // the window.
        TfrmBaseedit window({ id }, 0);
        QCOMPARE(child<QLineEdit>(window, "ShenFenEdt")->text(), kMaskedId);
        // Even a masked text forced into the input is not written back.
        child<QLineEdit>(window, "MobileEdt")->setText(QStringLiteral("138****0000"));
        typeInto(window, "EmailEdt", QStringLiteral("zs@example.cn"));
        // An empty sensitive field hides nothing: it can be filled in.
        QVERIFY(!child<QLineEdit>(window, "PhoneEdt")->isReadOnly());
        typeInto(window, "PhoneEdt", QStringLiteral("010-65881234"));
        click(window, "SaveBtn");

        // The success message is checked first, because untouched columns would also be found
        // after a save that was refused.
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(stored(db, QStringLiteral("CodeID"), id), kIdNumber);
        QCOMPARE(stored(db, QStringLiteral("Mobile"), id), QStringLiteral("13812345678"));
        QCOMPARE(stored(db, QStringLiteral("Email"), id), QStringLiteral("zs@example.cn"));
        QCOMPARE(stored(db, QStringLiteral("Phone1"), id), QStringLiteral("010-65881234"));
    }

    // Only the focused field is revealed: the ID number becomes readable and editable, while
    // Mobile stays 138****5678. The form then holds one real and one masked value, and saving this
    // mixture must leave both columns as they were.
    void a_reveal_in_the_form_is_recorded_with_its_reason_and_shows_the_value()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db);
        ScriptedMessages messages;
        DialogScript script;
        int asked = 0;
        // Wraps the usual step so that the dialog is shown before it is grabbed. giveReason() only
        // returns a step; the second pair of brackets runs it at once.
        script.on(QStringLiteral("TfrmReveal"), [&](QDialog& dialog) {
            dialog.show();
            screenshot(dialog, QStringLiteral("reveal_reason.png"));
            return giveReason(QStringLiteral("核对本人身份"), &asked)(dialog);
        });
        TfrmBaseedit window({ id }, 0);
        window.show();
        screenshot(window, QStringLiteral("masked_form.png"));
        // A widget gets the keyboard focus only in an active window, so activation is awaited
        // before the field to reveal is focused.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* idEdit = child<QLineEdit>(window, "ShenFenEdt");
        idEdit->setFocus();
        click(window, "RevealBtn");

        QCOMPARE(asked, 1);
        QCOMPARE(idEdit->text(), kIdNumber);
        QVERIFY(!idEdit->isReadOnly());
        QCOMPARE(child<QLineEdit>(window, "MobileEdt")->text(), QStringLiteral("138****5678"));
        const QList<RevealEntry> entries = revealEntries(db);
        // The size is compared before the first entry is used: a failing QCOMPARE leaves the test,
        // so entries[0] is never read from an empty list.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].kind, QStringLiteral("显示敏感信息"));
        QCOMPARE(entries[0].operatorName, QStringLiteral("管理员"));
        QCOMPARE(entries[0].bid, QStringLiteral("S01"));
        // The label joins the person's name, the name of the field and the reason: 张三, then 身份证号码,
        // then the text given in the dialog.
        QCOMPARE(entries[0].label, QStringLiteral("张三 身份证号码：核对本人身份"));
        // The history's own check has to report nothing now that the entry of the reveal is part
        // of it.
        QVERIFY(!ChangeHistory::check(db));

        // The revealed value is the stored one: saving writes it back unchanged, the rest stays.
        typeInto(window, "EmailEdt", QStringLiteral("zs@example.cn"));
        click(window, "SaveBtn");
        QCOMPARE(stored(db, QStringLiteral("CodeID"), id), kIdNumber);
        QCOMPARE(stored(db, QStringLiteral("Mobile"), id), QStringLiteral("13812345678"));
    }

    // Tries the refusals first on SensitiveReveal::record() itself and then through the form. A
    // refusal must leave no trace, so the number of entries is 0 after both halves.
    void a_reveal_is_refused_without_the_right_or_without_a_reason()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db);
        // Loaded while the right is still held, so the first two refusals can come only from what
        // the requests contain.
        const SensitiveView view = SensitiveView::load(db, QStringLiteral("管理员"), ClassifiableFields::all());
        const RevealRequest request { QStringLiteral("baseinfo"), id, QStringLiteral("S01"), QStringLiteral("CodeID"),
            QStringLiteral("核对本人身份") };
        RevealRequest noReason = request;
        // Two blanks and not an empty text: a reason counts only if something other than blanks is
        // in it.
        noReason.reason = QStringLiteral("  ");
        QVERIFY_THROWS_EXCEPTION(RevealRefused, SensitiveReveal::record(db, view, { noReason }));
        RevealRequest ordinary = request;
        ordinary.column = QStringLiteral("Email");
        // The valid request goes in first, followed by one for Email, which isn't a sensitive
        // column. The call is refused as a whole, and the count of 0 below shows that the valid
        // half wasn't recorded either.
        QVERIFY_THROWS_EXCEPTION(RevealRefused, SensitiveReveal::record(db, view, { request, ordinary }));
        holdRight(db, false);
        // The view is loaded anew, because the one above was loaded before the right was taken
        // away.
        QVERIFY_THROWS_EXCEPTION(RevealRefused,
            SensitiveReveal::record(
                db, SensitiveView::load(db, QStringLiteral("管理员"), ClassifiableFields::all()), { request }));
        QCOMPARE(revealEntries(db).size(), 0);

        ScriptedMessages messages;
        DialogScript script;
        TfrmBaseedit window({ id }, 0);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        child<QLineEdit>(window, "ShenFenEdt")->setFocus();
        click(window, "RevealBtn");
        QCOMPARE(messages.lastText(), kNoRightMessage);
        // The missing right has to stop the reveal before a reason is asked for, so the dialog
        // must not have been opened at all.
        QVERIFY(!script.opened().contains(QStringLiteral("TfrmReveal")));
        QCOMPARE(child<QLineEdit>(window, "ShenFenEdt")->text(), kMaskedId);
        QCOMPARE(revealEntries(db).size(), 0);
    }

    // A reveal in a list holds for one cell in one open window. The first visit reveals Gz1; the
    // second opens the module again and must find the mask back in place.
    void a_cell_of_a_list_is_revealed_for_that_window_only()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, QStringLiteral("S02"), QStringLiteral("李四"));
        db.execute(QStringLiteral("insert into gongzi (BID, Gz1, Gz2) values ('S02', 35005000, 36000000)"));
        // Kept to compare with sensitive_reveal.rid, which has to point at the salary row and not
        // at the person.
        const qint64 row = db.lastInsertId();
        ScriptedMessages messages;
        DialogScript script;
        int asked = 0;
        script.on(QStringLiteral("TfrmReveal"), giveReason(QStringLiteral("发放工资或报销"), &asked));
        QStringList shown;
        auto inSalaries = [&](const std::function<void(SubrecordListWindow&)>& step) {
            inModule(script, SalaryModule::descriptor(), [&](SubrecordListWindow& window) { step(window); });
        };
        inSalaries([&](SubrecordListWindow& window) {
            GridModel* model = window.model();
            const int gz1 = model->columnOf(QStringLiteral("gongzi.Gz1"));
            shown << model->text(0, gz1);
            // The action is given no cell, so the current index has to be set first to say which
            // one is meant.
            window.grid()->view()->setCurrentIndex(model->index(0, gz1));
            window.grid()->findChild<QAction*>(QStringLiteral("RevealAction"))->trigger();
            shown << model->text(0, gz1) << model->text(0, model->columnOf(QStringLiteral("gongzi.Gz2")))
                  << model->footerText(gz1);
        });
        inSalaries([&](SubrecordListWindow& window) {
            shown << window.model()->text(0, window.model()->columnOf(QStringLiteral("gongzi.Gz1")));
        });
        QCOMPARE(asked, 1);
        // In order: the cell before and after the reveal, its neighbour Gz2, the footer of the Gz1
        // column, and the cell in the second window. 35005000 is shown as 3500.50, so the stored
        // number is the amount times 10000. The footer stays empty; with a single row a total
        // would be the amount itself.
        QCOMPARE(shown, (QStringList { "***", "3500.50", "***", "", "***" }));
        const QList<RevealEntry> entries = revealEntries(db);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].bid, QStringLiteral("S02"));
        QCOMPARE(entries[0].label, QStringLiteral("李四 1月份工资：发放工资或报销"));
        QCOMPARE(db.scalar(QStringLiteral("select rid from sensitive_reveal")).toLongLong(), row);
    }

    // Edits the same salary row twice, first without a reveal and then with one. Both saves have
    // to leave Gz1 at 35005000, whether the input holds *** or the real amount.
    void an_entry_dialog_keeps_masked_amounts_until_revealed()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addStaff(db, QStringLiteral("S02"), QStringLiteral("李四"));
        db.execute(QStringLiteral("insert into gongzi (BID, Gz1, Gz2) values ('S02', 35005000, 0)"));
        ScriptedMessages messages;
        DialogScript script;
        int asked = 0;
        script.on(QStringLiteral("TfrmReveal"), giveReason(QStringLiteral("发放工资或报销"), &asked));
        QStringList seen;
        script.on(QStringLiteral("Tfrmgongzi_add"), [&](QDialog& dialog) {
            return checked(dialog, [&] {
                // isEnabled() is turned into "0" or "1" so that it fits into the same list of
                // texts: a masked input is disabled.
                seen << field(dialog, "Gz1Edt") << QString::number(child<QWidget>(dialog, "Gz1Edt")->isEnabled())
                     << field(dialog, "Gz2Edt");
                press(dialog, "SureBtn");
            });
        });
        inModule(script, SalaryModule::descriptor(), [&](SubrecordListWindow& window) {
            window.grid()->selectRow(0);
            press(window, "EditBtn");
        });
        // Gz2 is 0 in the table and still shown as ***, so the mask doesn't give away that there
        // is no amount. It has to be saved as 0 again.
        QCOMPARE(seen, (QStringList { "***", "0", "***" }));
        QCOMPARE(messages.lastText(), QStringLiteral("该人员的工资收入信息修改成功！"));
        QCOMPARE(db.scalar(QStringLiteral("select Gz1 from gongzi")).toLongLong(), qint64(35005000));
        QCOMPARE(db.scalar(QStringLiteral("select Gz2 from gongzi")).toLongLong(), qint64(0));

        seen.clear();
        // A second step for the same dialog takes the place of the first: seen ends up with just
        // the two values added here.
        script.on(QStringLiteral("Tfrmgongzi_add"), [&](QDialog& dialog) {
            return checked(dialog, [&] {
                press(dialog, "RevealBtn");
                seen << field(dialog, "Gz1Edt") << QString::number(child<QWidget>(dialog, "Gz1Edt")->isEnabled());
                // Typed as 12.25 and stored times 10000, which gives the 122500 compared below.
                keyIn(dialog, "Gz3Edt", "12.25");
                press(dialog, "SureBtn");
            });
        });
        inModule(script, SalaryModule::descriptor(), [&](SubrecordListWindow& window) {
            window.grid()->selectRow(0);
            press(window, "EditBtn");
        });
        // The input drops the closing zero: 3500.5 here, 3500.50 in a cell of the grid.
        QCOMPARE(seen, (QStringList { "3500.5", "1" }));
        QCOMPARE(db.scalar(QStringLiteral("select Gz1 from gongzi")).toLongLong(), qint64(35005000));
        QCOMPARE(db.scalar(QStringLiteral("select Gz3 from gongzi")).toLongLong(), qint64(122500));
        // One reason for the row: one entry for each of the twelve masked amounts it showed.
        QCOMPARE(asked, 1);
        QCOMPARE(revealEntries(db).size(), 12);
    }

    // What counts is the right at the moment of saving. The same window with the same pending
    // choice is refused while the right is off and accepted once it is back.
    void the_class_window_changes_a_class_only_with_the_right_to_see_it()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        ScriptedMessages messages;
        TfrmFieldClass window;
        window.show();
        screenshot(window, QStringLiteral("field_classes.png"));
        QTableWidget* table = window.table();
        // -1 means that no row matched, and the QVERIFY after the loop then ends the test. The
        // search uses the column name kept under Qt::UserRole, so it doesn't depend on the text
        // shown in the cell.
        int row = -1;
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->item(r, 1)->data(Qt::UserRole).toString() == QLatin1String("CodeID"))
                row = r;
        }
        QVERIFY(row >= 0);
        QCOMPARE(table->item(row, 2)->text(), QStringLiteral("敏感"));
        // Making the row current loads its class and mask into the combo boxes, so this has to
        // come before they are read or changed.
        table->setCurrentCell(row, 0);
        QCOMPARE(child<QComboBox>(window, "MaskCmb")->currentData().toString(), QStringLiteral("id"));
        // Index 0 is the ordinary class 一般 and index 1, used further down, the sensitive one 敏感.
        child<QComboBox>(window, "ClassCmb")->setCurrentIndex(0);

        holdRight(db, false);
        click(window, "SaveBtn");
        QCOMPARE(messages.lastText(), kNoRightMessage);
        // The classes are loaded again from the database, so this sees what was really saved and
        // not the choice still pending in the window.
        QVERIFY(FieldClasses::load(db, ClassifiableFields::all())
                    .isSensitive(QStringLiteral("baseinfo"), QStringLiteral("CodeID")));

        holdRight(db, true);
        click(window, "SaveBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("字段分类保存成功！"));
        QVERIFY(!FieldClasses::load(db, ClassifiableFields::all())
                     .isSensitive(QStringLiteral("baseinfo"), QStringLiteral("CodeID")));
        QCOMPARE(table->item(row, 2)->text(), QStringLiteral("一般"));

        child<QComboBox>(window, "ClassCmb")->setCurrentIndex(1);
        auto* masks = child<QComboBox>(window, "MaskCmb");
        // The mask is looked up by its key, so the order of the list may change without breaking
        // the test.
        masks->setCurrentIndex(masks->findData(QStringLiteral("hidden")));
        click(window, "SaveBtn");
        QCOMPARE(FieldClasses::load(db, ClassifiableFields::all())
                     .maskOf(QStringLiteral("baseinfo"), QStringLiteral("CodeID")),
            std::optional(MaskPattern::Hidden));
    }

    // Without the right, Phone1 and Mobile arrive empty and not as a mask, so no starred text is
    // offered for the address book. Email isn't sensitive and is copied in both rounds.
    void the_address_book_copies_sensitive_values_only_for_an_operator_with_the_right()
    {
        for (bool right : { true, false }) {
            TestProgramFolder folder;
            Database& db = folder.db();
            db.execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, Phone1, Mobile, Email, sflz) values "
                                      "('001', '张三', '男', '025-1', '13912345678', 'z@x.cn', 0)"));
            holdRight(db, right);
            ScriptedMessages messages;
            DialogScript script;
            // This step runs inside the next one: pressing BtnSelect in Tfrmtxl_add opens the
            // picker. Both have to be registered before the module is opened.
            script.on(QStringLiteral("Tfrmsystemsearch"), [&](QDialog& picker) {
                auto* view = picker.findChild<QTableView*>(QStringLiteral("DBGridEH"));
                view->setCurrentIndex(view->model()->index(0, 0));
                press(picker, "SelectBtn");
                return picker.result();
            });
            QStringList copied;
            script.on(QStringLiteral("Tfrmtxl_add"), [&](QDialog& dialog) {
                return checked(dialog, [&] {
                    press(dialog, "BtnSelect");
                    copied << field(dialog, "NameEdt") << field(dialog, "BussPhoneEdt")
                           << field(dialog, "MoblePhoneEdt") << field(dialog, "EmailEdt");
                });
            });
            inModule(
                script, AddressBookModule::descriptor(), [&](SubrecordListWindow& window) { press(window, "AddBtn"); });
            QCOMPARE(copied,
                right ? (QStringList { "张三", "025-1", "13912345678", "z@x.cn" })
                      : (QStringList { "张三", "", "", "z@x.cn" }));
        }
    }

    // The update leaves the history an old value to show. The new number ends in 002X, so
    // kMaskedId, which ends in 0021, can only come from masking the number stored first.
    void the_change_history_masks_sensitive_values_without_the_right()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const qint64 id = addPerson(db);
        db.execute(QStringLiteral("update baseinfo set CodeID='11010519491231002X' where id=?"), { id });
        for (bool right : { true, false }) {
            holdRight(db, right);
            // Built inside the loop and after holdRight(), so that each round looks at a window
            // opened under the right just set.
            Tfrmbgjl window(nullptr);
            QTreeWidget* tree = window.findChild<QTreeWidget*>();
            QVERIFY(tree);
            QStringList lines;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = tree->topLevelItem(i);
                for (int c = 0; c < item->childCount(); ++c)
                    lines << item->child(c)->text(tree->columnCount() - 1);
            }
            const QString all = lines.join(QLatin1Char('\n'));
            // Each round expects one of the two texts to be present and the other to be absent, so
            // an empty tree fails the test with the right as well as without it.
            QCOMPARE(all.contains(kIdNumber), right);
            QCOMPARE(all.contains(kMaskedId), !right);
        }
    }
};

// Provides a main() with the QApplication that widgets need. The .moc file is included after it
// because a Q_OBJECT class is declared in this .cpp; without it the meta-object code would be
// missing at link time.
QTEST_MAIN(SensitiveRevealTest)
#include "tst_sensitivereveal.moc"
