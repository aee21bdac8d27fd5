/*
 * Exercises the list of material classes against a fresh program folder: adding, refusing,
 * removing, replacing the whole list by a preset, and working through the window. Changes go
 * through MaterialClasses or the window's buttons and are mostly read back through
 * PersonnelFile::classes, so the checks see what is stored and in which order. Refusals arrive as
 * MaterialRefused, and the list is checked again after them.
 */
#include "db/Database.h"
#include "db/PageStore.h"
#include "personnelfile/MaterialClasses.h"
#include "personnelfile/MaterialRefused.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "personnelfile/ui/MaterialClassWindow.h"
#include "support/ChildControl.h"
#include "support/DialogScript.h"
#include "support/PageFixtures.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

QStringList codes(Database& db)
{
    QStringList found;
    for (const MaterialClass& c : PersonnelFile::classes(db))
        found << c.code;
    return found;
}

// Puts a one-page material under the class, which is what makes the class count as in use for
// remove and applyPreset.
void addMaterial(Database& db, const QString& classCode)
{
    auto store = PageStore::open(db);
    PersonnelFile::add(db, *store, QStringLiteral("00001"), { classCode, QStringLiteral("材料"), {}, 1, {} },
        PageImport::fromBytes(PageFixtures::jpeg(PageFixtures::greyPage(60, 80, 1)), QStringLiteral("a.jpg")));
}

} // namespace

class MaterialClassesTest : public QObject {
    Q_OBJECT

private slots:
    void a_new_class_takes_its_place_by_number()
    {
        TestProgramFolder folder;
        MaterialClasses::add(folder.db(), QStringLiteral("4-5"), QStringLiteral("职业技能"));
        MaterialClasses::add(folder.db(), QStringLiteral("11"), QStringLiteral("其他"));
        const QStringList order = codes(folder.db());
        // A missing 4-5 would give index -1, which cannot equal the index after 4-4, so this
        // checks presence and place together.
        QCOMPARE(order.indexOf(QStringLiteral("4-5")), order.indexOf(QStringLiteral("4-4")) + 1);
        // Compared as text, 11 would come before 4-4; standing last shows that the numbers are
        // ordered by value.
        QCOMPARE(order.last(), QStringLiteral("11"));
        QCOMPARE(PersonnelFile::classes(folder.db()).last().numeral(), QStringLiteral("十一"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number in use") << "4-1"
                                       << "学历"
                                       << "类号“4-1”已经有了。";
        QTest::newRow("not a number") << "四"
                                      << "学历"
                                      << "类号“四”不对";
        QTest::newRow("three levels") << "4-1-1"
                                      << "学历"
                                      << "类号“4-1-1”不对";
        QTest::newRow("no parent class") << "12-1"
                                         << "奖状"
                                         << "小类“12-1”所属的第 12 类还没有";
        // The number 12 is well formed and free, so the name alone causes the refusal; two spaces
        // show that blank text counts as no name.
        QTest::newRow("no name") << "12"
                                 << "  "
                                 << "请输入类别名称。";
    }

    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        TestProgramFolder folder;
        const QStringList before = codes(folder.db());
        try {
            MaterialClasses::add(folder.db(), code, name);
            QFAIL("the class was added");
        } catch (const MaterialRefused& refused) {
            QVERIFY2(refused.message().startsWith(expected), qPrintable(refused.message()));
        }
        QCOMPARE(codes(folder.db()), before);
    }

    void a_class_with_materials_stays_and_a_preset_keeps_every_material_in_a_class()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        addMaterial(db, QStringLiteral("9-2"));
        QVERIFY_THROWS_EXCEPTION(MaterialRefused, MaterialClasses::remove(db, QStringLiteral("9-2")));
        // Class 9 has no material directly under it, but removing it would take away the parent of
        // 9-2, so it is refused as well.
        QVERIFY_THROWS_EXCEPTION(MaterialRefused, MaterialClasses::remove(db, QStringLiteral("9")));
        try {
            // The enterprise list has the classes 1 to 6 and no 9-2, so applying it would leave
            // the material without a class. Once the material is moved to 4, the same call
            // succeeds.
            MaterialClasses::applyPreset(db, MaterialClassPresets::Preset::Enterprise);
            QFAIL("the preset replaced a class in use");
        } catch (const MaterialRefused& refused) {
            QVERIFY2(refused.message().contains(QStringLiteral("9-2")), qPrintable(refused.message()));
        }
        QCOMPARE(codes(db).size(), 18);

        MaterialClasses::remove(db, QStringLiteral("9-4"));
        QVERIFY(!codes(db).contains(QStringLiteral("9-4")));
        PersonnelFile::move(
            db, PersonnelFile::materials(db, QStringLiteral("00001")).first().id, QStringLiteral("4"), 1);
        MaterialClasses::applyPreset(db, MaterialClassPresets::Preset::Enterprise);
        QCOMPARE(codes(db), QStringList({ "1", "2", "3", "4", "5", "6" }));
        QCOMPARE(PersonnelFile::classes(db)[3].name, QStringLiteral("劳动合同"));
        // One transaction each, in the history: the class removed, the list replaced.
        const auto entries = [&](const char* action) {
            return db
                .scalar(QStringLiteral("select count(*) from change_history where kind=? and tbl='dacl_class' "
                                       "and action=?"),
                    { QStringLiteral("档案材料类别设置"), QLatin1String(action) })
                .toInt();
        };
        // 18 classes less 9-4 leave 17; the preset deletes all of them and inserts its 6, even
        // where a code such as 4 is in both lists.
        QCOMPARE(entries("D"), 1 + 17);
        QCOMPARE(entries("I"), 6);
    }

    void the_window_adds_renames_and_switches_to_a_preset()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        DialogScript script;
        // Returns a step that fills one field of a dialog. Both values are captured by copy
        // because the step runs after this call has returned. The text arrives as an input method
        // commit, as Chinese input does.
        const auto typing = [](const char* field, const QString& text) {
            return [field, text](QDialog& dialog) {
                auto* edit = child<QLineEdit>(dialog, field);
                // The commit inserts at the cursor, so without clearing first a rename would be
                // added to the old name.
                edit->clear();
                edit->setFocus();
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QCoreApplication::sendEvent(edit, &commit);
            };
        };
        MaterialClassWindow window;
        auto* list = child<QTreeWidget>(window, "ClassList");

        script.on(QStringLiteral("MaterialClassDialog"), [&](QDialog& dialog) {
            typing("CodeEdt", QStringLiteral("11"))(dialog);
            typing("NameEdt", QStringLiteral("聘用合同"))(dialog);
            child<QPushButton>(dialog, "OkBtn")->click();
            return dialog.result();
        });
        child<QPushButton>(window, "AddBtn")->click();
        QCOMPARE(list->currentItem()->text(1), QStringLiteral("聘用合同"));

        // Set inside the script and verified outside: QVERIFY returns without a value, which a
        // lambda returning the dialog result cannot do. Starting at false, it also catches a
        // dialog that never opened.
        bool codeFixed = false;
        script.on(QStringLiteral("MaterialClassDialog"), [&](QDialog& dialog) {
            codeFixed = child<QLineEdit>(dialog, "CodeEdt")->isReadOnly();
            typing("NameEdt", QStringLiteral("聘用合同（含续签）"))(dialog);
            child<QPushButton>(dialog, "OkBtn")->click();
            return dialog.result();
        });
        child<QPushButton>(window, "ModifyBtn")->click();
        QVERIFY(codeFixed);
        QCOMPARE(PersonnelFile::classes(folder.db()).last().name, QStringLiteral("聘用合同（含续签）"));

        auto* presets = child<QComboBox>(window, "PresetCmb");
        presets->setCurrentIndex(presets->findText(QStringLiteral("企业职工档案")));
        // The answer is queued before the click, because the question comes up while the click is
        // being handled.
        messages.answerNext(true);
        child<QPushButton>(window, "PresetBtn")->click();
        QCOMPARE(list->topLevelItemCount(), 6);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("入职材料"));
    }
};

QTEST_MAIN(MaterialClassesTest)
#include "tst_materialclasses.moc"
