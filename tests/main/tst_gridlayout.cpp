/*
 * Checks the staff grid's field catalogue, the captions a user can rename and the saved column
 * layout. Most tests open a TestProgramFolder, change something through CaptionSettings,
 * GridLayout or one of the windows, and read it back through the loading calls or plain SQL on
 * fieldshow and zdsz. The windows take no database argument, so each test creates the folder first
 * and the window after it. Field names, not captions, identify a column throughout, because two
 * fields may carry the same caption.
 */
#include "base/FieldCatalogue.h"
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "grid/GridLayout.h"
#include "main/CaptionSettings.h"
#include "main/ui/Tfrmgridviewset.h"
#include "main/ui/Tfrmzdsz.h"
#include "main/ui/Tfrmzdsz_edit.h"
#include "records/FieldCaptions.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

// QtTest runs a slot once per row of the slot with the same name plus _data; the others run once.
class GridLayoutTest : public QObject {
    Q_OBJECT

private:
    // Returns field names in the order of the entries. Captions would not do here: a test below
    // gives two fields the same one.
    static QStringList shownFields(Database& db)
    {
        QStringList fields;
        for (const GridLayout::Entry& entry : GridLayout::shownEntries(db))
            fields << entry.field;
        return fields;
    }

    // Sets every row one way or the other by its text, so a caption carried by two fields selects
    // both rows.
    static void selectCaptions(QListWidget* list, const QStringList& captions)
    {
        list->clearSelection();
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSelected(captions.contains(list->item(row)->text()));
    }

private slots:
    void catalogue_names_only_columns_and_lists_of_the_schema()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // Both sides are lowered before comparing, so a difference in letter case alone between
        // catalogue and schema passes.
        QSet<QString> columns;
        for (const QString& column : db.dialect().columns(db, QStringLiteral("baseinfo")))
            columns.insert(column.toLower());
        for (const FieldDef& field : FieldCatalogue::fields()) {
            QVERIFY2(columns.contains(QString::fromLatin1(field.column).toLower()), field.column);
            // The value is ignored; the statement is run because it names the reference table and
            // column. Names cannot be bound as parameters, so they are put into the text.
            if (field.referenceTable)
                db.scalar(QStringLiteral("select %1 from %2 limit 1")
                              .arg(QLatin1String(field.referenceColumn), QLatin1String(field.referenceTable)));
        }
        for (const FieldDef* field : FieldCatalogue::gridFields())
            QVERIFY2(field->kind != FieldKind::Photo, field->column);
    }

    void import_headers_are_matched_exactly_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("column");
        // An empty expected column means that no field may be found. Blanks count: 编号 with two
        // blanks inside is a header, with four it is not.
        QTest::newRow("number with two blanks") << "编  号"
                                                << "BID";
        QTest::newRow("old spelling of address") << "家族住址"
                                                 << "Address";
        QTest::newRow("short housing fund") << "住房公积金"
                                            << "Zhufang";
        QTest::newRow("account with 帐") << "工资银行帐号"
                                         << "Gongzi";
        QTest::newRow("trailing blank is no header") << "工龄 "
                                                     << "";
        QTest::newRow("export caption is no header") << "编    号"
                                                     << "";
    }

    void import_headers_are_matched_exactly()
    {
        QFETCH(QString, header);
        QFETCH(QString, column);
        const FieldDef* field = FieldCatalogue::findByImportHeader(header);
        // A missing field becomes a null QString, which compares equal to the empty string in the
        // data rows.
        QCOMPARE(field ? QString::fromLatin1(field->column) : QString(), column);
    }

    void renamed_caption_is_in_force_and_kept_in_the_grid_titles()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The blanks around the new name must be gone both in the caption in force and in the
        // stored f_name. The rename also leaves sg at 0.
        CaptionSettings::rename(db, QStringLiteral("Department"), QStringLiteral(" 科室 "));
        QCOMPARE(FieldCaptions::load(db).caption(u"Department"), QStringLiteral("科室"));
        QCOMPARE(db.scalar(QStringLiteral("select f_name from fieldshow where field_name='Department'")).toString(),
            QStringLiteral("科室"));
        QCOMPARE(db.scalar(QStringLiteral("select sg from zdsz where zd='Department'")).toInt(), 0);

        // Typing the default caption back in does not count as restoring it: sg stays 0 until
        // restoreDefaults sets it to 1.
        CaptionSettings::rename(db, QStringLiteral("Department"), QStringLiteral("部门"));
        QCOMPARE(db.scalar(QStringLiteral("select sg from zdsz where zd='Department'")).toInt(), 0);
        CaptionSettings::restoreDefaults(db);
        QCOMPARE(db.scalar(QStringLiteral("select sg from zdsz where zd='Department'")).toInt(), 1);
        QCOMPARE(FieldCaptions::load(db).caption(u"Department"), QStringLiteral("部门"));
        // Two separate refusals: Sex may not be renamed even to a good name, and Cym may not get a
        // name of blanks only.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CaptionSettings::rename(db, QStringLiteral("Sex"), "性"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CaptionSettings::rename(db, QStringLiteral("Cym"), "  "));
    }

    void saved_layout_is_keyed_by_field_even_when_captions_repeat()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // With the same caption on both fields, a layout saved or loaded by caption would mix up
        // their rows.
        CaptionSettings::rename(db, QStringLiteral("Phone1"), QStringLiteral("电话"));
        CaptionSettings::rename(db, QStringLiteral("Mobile"), QStringLiteral("电话"));
        std::vector<GridLayout::Column> columns = GridLayout::load(db);
        // Move 手机号码 to the front and widen it; the order is a permutation over all columns.
        auto mobile = std::find_if(columns.begin(), columns.end(), [](const auto& c) { return c.field == "Mobile"; });
        // Positions must stay free of gaps and repeats. With Mobile at 5, columns 0 to 4 move to 1
        // to 5, Mobile takes 0, and those from 6 on keep their place. The old position is needed
        // by the loop, so Mobile is set only afterwards.
        int from = mobile->position;
        for (GridLayout::Column& column : columns) {
            if (column.position < from)
                ++column.position;
        }
        mobile->position = 0;
        mobile->width = 123;
        GridLayout::save(db, columns);

        std::vector<GridLayout::Column> reloaded = GridLayout::load(db);
        // Loading returns the columns in order of position, so the moved one comes first.
        QCOMPARE(reloaded.front().field, QStringLiteral("Mobile"));
        QCOMPARE(reloaded.front().width, 123);
        auto phone = std::find_if(reloaded.begin(), reloaded.end(), [](const auto& c) { return c.field == "Phone1"; });
        // Phone1 must still have its catalogue width; 123 here would mean that the width was saved
        // by caption.
        QCOMPARE(phone->width, FieldCatalogue::find(u"Phone1")->gridWidth);
        // Equal counts mean that no two rows share an index_id. A null index_id would fail too, as
        // count(distinct) skips nulls.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct index_id) from fieldshow")).toInt(),
            db.scalar(QStringLiteral("select count(*) from fieldshow")).toInt());
    }

    void layout_rows_naming_unknown_columns_are_ignored()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The row asks to be shown at position 0, so only the check of its field name can keep it
        // out of the layout.
        db.execute(QStringLiteral("insert into fieldshow (table_name, field_name, f_name, f_width, index_id, is_show) "
                                  "values ('baseinfo', 'Name from operator --', 'x', 50, 0, 1)"));
        for (const GridLayout::Column& column : GridLayout::load(db))
            QVERIFY(FieldCatalogue::find(column.field));
    }

    void number_name_and_sex_cannot_be_hidden_data()
    {
        QTest::addColumn<QStringList>("captions");
        // One required field is enough to refuse the whole selection, even beside fields that may
        // be hidden.
        QTest::newRow("name with two others") << QStringList { "曾用名", "姓名", "籍贯" };
        QTest::newRow("number alone") << QStringList { "编号" };
        QTest::newRow("sex") << QStringList { "性别", "民族" };
    }

    void number_name_and_sex_cannot_be_hidden()
    {
        QFETCH(QStringList, captions);
        TestProgramFolder folder;
        ScriptedMessages messages;
        Tfrmgridviewset window;
        auto* shown = window.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        auto* hidden = window.findChild<QListWidget*>(QStringLiteral("CheckList"));
        int shownBefore = shown->count();
        int hiddenBefore = hidden->count();
        selectCaptions(shown, captions);
        // Field names come from UserRole and are collected while the selection is still in place.
        // The size check makes sure that the captions in the data row selected as many fields as
        // they name.
        QStringList fields;
        for (QListWidgetItem* item : shown->selectedItems())
            fields << item->data(Qt::UserRole).toString();
        QCOMPARE(fields.size(), captions.size());
        window.hideSelected();
        QCOMPARE(messages.lastText(), QStringLiteral("编号、姓名、性别 此三项为必须显示项，不能设置成不显示！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提醒"));
        // Nothing moves, not even 曾用名 and 籍贯, which were selected together with 姓名.
        QCOMPARE(shown->count(), shownBefore);
        QCOMPARE(hidden->count(), hiddenBefore);
        // GridLayout refuses these fields by itself, so the rule does not depend on the window.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GridLayout::setShown(folder.db(), {}, fields));
    }

    void column_settings_move_fields_and_save_by_field_name()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        CaptionSettings::rename(db, QStringLiteral("Phone1"), QStringLiteral("电话"));
        CaptionSettings::rename(db, QStringLiteral("Mobile"), QStringLiteral("电话"));
        ScriptedMessages messages;
        Tfrmgridviewset window;
        auto* shown = window.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        auto* hidden = window.findChild<QListWidget*>(QStringLiteral("CheckList"));
        shown->clearSelection();
        // Selects by field name, since selectCaptions would take Phone1 along with Mobile.
        for (int row = 0; row < shown->count(); ++row)
            shown->item(row)->setSelected(shown->item(row)->data(Qt::UserRole) == "Mobile");
        window.hideSelected();
        // A field that has just been hidden goes to the end of the hidden list.
        QCOMPARE(hidden->item(hidden->count() - 1)->text(), QStringLiteral("电话"));
        for (int row = 0; row < hidden->count(); ++row) {
            if (hidden->item(row)->text() == QStringLiteral("个人简历"))
                hidden->item(row)->setCheckState(Qt::Checked);
        }
        // Ticked fields go back to the shown list first; the database is read only after save.
        window.showTicked();
        window.save();
        QCOMPARE(messages.lastText(), QStringLiteral("档案表格显示字段显示设置成功，需要重新登陆软件才能生效！"));
        QStringList fields = shownFields(db);
        QVERIFY(fields.contains("Phone1"));
        QVERIFY(!fields.contains("Mobile"));
        QVERIFY(fields.contains("grjl"));
    }

    void custom_names_window_renames_through_its_editor()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        ScriptedMessages messages;
        // Takes the place of a user at the dialog: confirms an empty name, then a valid one. The
        // cast holds only for Tfrmzdsz_edit, so no other dialog may open while this handler is
        // set.
        DialogRunner::setHandler([](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("NewNameEdt"));
            edit->setText(QString());
            static_cast<Tfrmzdsz_edit&>(dialog).confirm();
            edit->setText(QStringLiteral("民族成分"));
            static_cast<Tfrmzdsz_edit&>(dialog).confirm();
            return dialog.result();
        });
        Tfrmzdsz window;
        auto* grid = window.findChild<QTableWidget*>(QStringLiteral("DBGridEh1"));
        // Both rows are looked up while the captions are still the default ones; the row numbers
        // serve for the rest of the test.
        int nation = -1;
        int sex = -1;
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 1)->text() == QStringLiteral("民族"))
                nation = row;
            if (grid->item(row, 1)->text() == QStringLiteral("性别"))
                sex = row;
        }
        grid->selectRow(sex);
        window.editCurrent();
        QCOMPARE(messages.lastText(), QStringLiteral("此项目不可以修改！"));
        grid->selectRow(nation);
        window.editCurrent();
        // The handler is set on DialogRunner itself and would outlive this test.
        DialogRunner::setHandler(nullptr);
        // The refusal of the empty name is no longer the last message, hence the search through
        // all of them.
        QVERIFY(messages.contains(QStringLiteral("请输入新修改的项目名称！")));
        QCOMPARE(messages.lastText(), QStringLiteral("项目名称修改成功！"));
        QCOMPARE(grid->item(nation, 1)->text(), QStringLiteral("民族成分"));
        QCOMPARE(FieldCaptions::load(db).caption(u"Nation"), QStringLiteral("民族成分"));
        window.restoreDefaults();
        QCOMPARE(grid->item(nation, 1)->text(), QStringLiteral("民族"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below it.
QTEST_MAIN(GridLayoutTest)
#include "tst_gridlayout.moc"
