/*
 * Works the personnel file window the way a clerk does, through its buttons, tree and dialogs, and
 * checks the database, the shown page and the messages. Replies to dialogs are registered on a
 * DialogScript, and answers to questions on ScriptedMessages, before the click that brings them
 * up. choosing and entering build the replies for the file dialog and the material dialog; saving
 * in the latter opens the way to the stored rows that numbers reads back. The window is given just
 * the person's number, so a TestProgramFolder has to exist before it is built.
 */
#include "db/Database.h"
#include "db/PageObjects.h"
#include "db/PageStore.h"
#include "history/ui/Tfrmbgjl.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "personnelfile/ui/PersonnelFileWindow.h"
#include "support/ChildControl.h"
#include "support/DialogScript.h"
#include "support/PageFixtures.h"
#include "support/PdfText.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kBid = QStringLiteral("00001");

// The file dialogs answered in turn with the given paths.
DialogScript::Step choosing(QStringList& paths)
{
    // The list is captured by reference and shortened at each use, so it must outlive the script,
    // and successive dialogs get successive paths.
    return [&paths](QDialog& dialog) {
        // With no path left the dialog is cancelled, so one file dialog too many adds nothing.
        if (paths.isEmpty())
            return int(QDialog::Rejected);
        static_cast<QFileDialog&>(dialog).selectFile(paths.takeFirst());
        return int(QDialog::Accepted);
    };
}

// Chinese comes through the input method as committed text, as from a clerk's keyboard.
void typeText(QLineEdit* field, const QString& text)
{
    // The event is sent straight to the field and handled before sendEvent returns. It inserts at
    // the cursor and does not clear what the field already holds.
    field->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

// Filled by position as class, name, 页数, number of files. The last two are both int, so changing
// their order would swap them in the tests without a compiler error.
struct Entry {
    QString classCode;
    QString name;
    int pageCount = -1; // -1: as many as were added
    // Counts file dialogs, not pages: a TIFF of three pages is one file.
    int filesAdded = 0;
};

// The material dialog filled as a clerk does: class, name, files, 页数, then 保存.
DialogScript::Step entering(const Entry& entry, QString* pagesShown = nullptr)
{
    // The entry is copied because callers pass a temporary that is gone when the dialog opens.
    // pagesShown is a bare pointer, so its target must still exist at that time.
    return [entry, pagesShown](QDialog& dialog) {
        auto* classes = child<QComboBox>(dialog, "ClassCmb");
        // The class is found by the code stored with the item, so the visible wording may change
        // without breaking the tests.
        classes->setCurrentIndex(classes->findData(entry.classCode));
        typeText(child<QLineEdit>(dialog, "NameEdt"), entry.name);
        QTest::keyClicks(child<QLineEdit>(dialog, "DateEdt"), QStringLiteral("2019-06-30"));
        typeText(child<QLineEdit>(dialog, "RemarkEdt"), QStringLiteral("复印件"));
        // Files come before the 页数, because the dialog sets that number from the pages added. A
        // number given in the entry then overrides it, which is how the tests produce a mismatch.
        for (int i = 0; i < entry.filesAdded; ++i)
            child<QPushButton>(dialog, "AddFileBtn")->click();
        auto* list = child<QListWidget>(dialog, "PageList");
        // Read before the save, while the list can still be looked at.
        if (pagesShown && list->count() > 0)
            *pagesShown = list->item(list->count() - 1)->text();
        if (entry.pageCount >= 0)
            child<QSpinBox>(dialog, "PageCountEdt")->setValue(entry.pageCount);
        child<QPushButton>(dialog, "SaveBtn")->click();
        // Accepted if the save closed the dialog. After a refused save the result is still
        // Rejected.
        return dialog.result();
    };
}

// Searches all levels for an exact match in the first column. A missing item ends the program
// through qFatal, so callers use the result without a null check. They look items up again after a
// change, since a pointer may not outlive a refill of the tree.
QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    qFatal("no tree item %s", qPrintable(text));
}

// The last part is pages stored over pages declared, so "4-1-2 学位证书 4/5" is a material one page
// short.
QStringList numbers(Database& db)
{
    QStringList found;
    for (const Material& m : PersonnelFile::materials(db, kBid))
        found << QStringLiteral("%1 %2 %3/%4").arg(m.number(), m.name).arg(m.pages.size()).arg(m.pageCount);
    return found;
}

} // namespace

class PersonnelFileWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The steps build on one another: each starts from the numbers, the selection and the file
    // paths left by the one before.
    void a_clerk_builds_a_file_from_scans_and_rearranges_it()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        StaffRow(kBid, QStringLiteral("张三")).addTo(db);
        QTemporaryDir scans;
        const QString tiff = PageFixtures::writeFile(scans.path(), QStringLiteral("履历.tif"),
            PageFixtures::multiPageTiff({ PageFixtures::greyPage(200, 280, 1), PageFixtures::greyPage(200, 280, 2),
                                            PageFixtures::greyPage(200, 280, 3) },
                300));
        const QString pdf = PageFixtures::writeFile(scans.path(), QStringLiteral("证书.pdf"),
            PageFixtures::pdf({ QStringLiteral("一"), QStringLiteral("二") }));
        const QString jpeg = PageFixtures::writeFile(
            scans.path(), QStringLiteral("成绩单.jpg"), PageFixtures::jpeg(PageFixtures::greyPage(210, 297, 4)));

        ScriptedMessages messages;
        DialogScript script;
        // Used up in this order: the TIFF and the PDF for the first material, one JPEG for the
        // second, and the last JPEG for the page added later.
        QStringList paths { tiff, pdf, jpeg, jpeg };
        script.on(QStringLiteral("QFileDialog"), choosing(paths));
        PersonnelFileWindow window(kBid);
        window.show();
        auto* tree = child<QTreeWidget>(window, "MaterialTree");

        QString lastPage;
        // Two files give 3 + 2 = 5 pages, which matches the declared 5.
        script.on(QStringLiteral("MaterialDialog"),
            entering({ QStringLiteral("4-1"), QStringLiteral("学位证书"), 5, 2 }, &lastPage));
        child<QPushButton>(window, "AddBtn")->click();
        QVERIFY2(lastPage.contains(QStringLiteral("证书.pdf 第 2 页")), qPrintable(lastPage));
        script.on(
            QStringLiteral("MaterialDialog"), entering({ QStringLiteral("4-1"), QStringLiteral("成绩单"), -1, 1 }));
        child<QPushButton>(window, "AddBtn")->click();
        QCOMPARE(numbers(db), QStringList({ "4-1-1 学位证书 5/5", "4-1-2 成绩单 1/1" }));
        QVERIFY(messages.shown().isEmpty());

        // The second material moved up takes 份号 1.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("4-1-2")));
        child<QPushButton>(window, "UpBtn")->click();
        QCOMPARE(numbers(db), QStringList({ "4-1-1 成绩单 1/1", "4-1-2 学位证书 5/5" }));

        // The second page shown at 100 %, turned, and moved to the end; PageDown steps on.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("4-1-2"))->child(1));
        child<QPushButton>(window, "ActualBtn")->click();
        // The page is the TIFF's second, 200 by 280 pixels; at actual size one image pixel takes
        // one unit of the shown width.
        QCOMPARE(window.shownPage().size(), QSize(200, 280));
        QCOMPARE(window.shownWidth(), 200);
        child<QPushButton>(window, "RotateBtn")->click();
        QCOMPARE(window.shownPage().size(), QSize(280, 200));
        // Remembered by id, because the page's position is about to change.
        const qint64 turned = PersonnelFile::materials(db, kBid)[1].pages[1].id;
        // From place 2 to place 5 takes three steps. The selection has to follow the page, or the
        // second click would move a different one.
        for (int i = 0; i < 3; ++i)
            child<QPushButton>(window, "DownBtn")->click();
        Material file = PersonnelFile::materials(db, kBid)[1];
        QCOMPARE(file.pages.last().id, turned);
        QCOMPARE(file.pages.last().rotation, 90);
        window.activateWindow();
        // Key events depend on the window being active, and activation is up to the window system,
        // so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(tree, Qt::Key_PageUp);
        // The TIFF's second page is now last, so one step up from it is the PDF's second page. A4
        // is 595 by 842 points, which at 300 dpi gives 2479 by 3508 pixels: the window imports PDF
        // pages at 300 dpi.
        QCOMPARE(window.shownPage().size(), QSize(qRound(595 * 300 / 72.0), qRound(842 * 300 / 72.0)));
        child<QPushButton>(window, "FitBtn")->click();
        // Fitting scales the display alone; the page image keeps its full size.
        QVERIFY(window.shownWidth() < window.shownPage().width());
        saveScreenshot(window, QStringLiteral("personnel_file_window.png"));

        // A page removed after the question; the material is then one page short of its 页数.
        messages.answerNext(true);
        child<QPushButton>(window, "DeletePageBtn")->click();
        QCOMPARE(numbers(db), QStringList({ "4-1-1 成绩单 1/1", "4-1-2 学位证书 4/5" }));

        // A page added to the material from a file.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("4-1-2")));
        child<QPushButton>(window, "AddPageBtn")->click();
        QCOMPARE(numbers(db), QStringList({ "4-1-1 成绩单 1/1", "4-1-2 学位证书 5/5" }));

        // A new class through 修改材料 renumbers both.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("4-1-1")));
        // The dialog opens with the material's values filled in. entering would type into those
        // fields again, so this step changes the class and leaves the rest.
        script.on(QStringLiteral("MaterialDialog"), [](QDialog& dialog) {
            auto* classes = child<QComboBox>(dialog, "ClassCmb");
            classes->setCurrentIndex(classes->findData(QStringLiteral("4-4")));
            child<QPushButton>(dialog, "SaveBtn")->click();
            return dialog.result();
        });
        child<QPushButton>(window, "ModifyBtn")->click();
        QCOMPARE(numbers(db), QStringList({ "4-1-1 学位证书 5/5", "4-4-1 成绩单 1/1" }));

        // The question comes up during the click, so its answer has to be waiting beforehand.
        messages.answerNext(true);
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("4-4-1")));
        child<QPushButton>(window, "DeleteBtn")->click();
        QCOMPARE(numbers(db), QStringList({ "4-1-1 学位证书 5/5" }));
        // A class without materials stays in the tree, under the heading of its main class.
        QCOMPARE(itemNamed(tree, QStringLiteral("4-4 培训"))->childCount(), 0);
        QCOMPARE(itemNamed(tree, QStringLiteral("4-4 培训"))->parent()->text(0),
            QStringLiteral("四 学历学位、专业技术职务（职称）、科研学术、培训类材料"));
    }

    void dragging_a_thumbnail_moves_its_page()
    {
        TestProgramFolder folder;
        QTemporaryDir scans;
        QStringList paths { PageFixtures::writeFile(scans.path(), QStringLiteral("a.tif"),
            PageFixtures::multiPageTiff({ PageFixtures::greyPage(60, 80, 1), PageFixtures::greyPage(60, 80, 2),
                                            PageFixtures::greyPage(60, 80, 3) },
                200)) };
        ScriptedMessages messages;
        DialogScript script;
        script.on(QStringLiteral("QFileDialog"), choosing(paths));
        script.on(QStringLiteral("MaterialDialog"), entering({ QStringLiteral("3"), QStringLiteral("考核表"), 3, 1 }));
        PersonnelFileWindow window(kBid);
        window.show();
        child<QPushButton>(window, "AddBtn")->click();
        // The order before the drag, kept as the reference for the ids compared below.
        const QList<MaterialPage> before = PersonnelFile::materials(folder.db(), kBid).first().pages;
        auto* tree = child<QTreeWidget>(window, "MaterialTree");
        // Selecting a page fills the thumbnail list with the pages of its material.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("3-1"))->child(0));
        auto* thumbs = child<QListWidget>(window, "ThumbList");
        QCOMPARE(thumbs->count(), 3);
        QVERIFY(!thumbs->item(2)->icon().isNull());

        // The third page dropped in front of the first.
        QVERIFY(thumbs->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
        const auto order = [&] {
            QList<qint64> ids;
            const QList<Material> file = PersonnelFile::materials(folder.db(), kBid);
            for (const MaterialPage& page : file.first().pages)
                ids << page.id;
            return ids;
        };
        // Retries for a while, because the new order may be stored only after control returns to
        // the event loop.
        QTRY_COMPARE(order(), QList<qint64>({ before[2].id, before[0].id, before[1].id }));
        // A refused or failed move would have shown a message.
        QVERIFY(messages.shown().isEmpty());
    }

    void a_page_or_a_whole_material_prints_with_the_mark_on_every_sheet()
    {
        TestProgramFolder folder;
        StaffRow(kBid, QStringLiteral("张三")).addTo(folder.db());
        QTemporaryDir scans;
        QStringList paths { PageFixtures::writeFile(scans.path(), QStringLiteral("a.tif"),
            PageFixtures::multiPageTiff({ PageFixtures::greyPage(60, 80, 1), PageFixtures::greyPage(60, 80, 2),
                                            PageFixtures::greyPage(60, 80, 3) },
                200)) };
        ScriptedMessages messages;
        DialogScript script;
        script.on(QStringLiteral("QFileDialog"), choosing(paths));
        script.on(QStringLiteral("MaterialDialog"), entering({ QStringLiteral("7"), QStringLiteral("奖状"), 3, 1 }));
        PersonnelFileWindow window(kBid);
        child<QPushButton>(window, "AddBtn")->click();
        auto* tree = child<QTreeWidget>(window, "MaterialTree");

        // Written by the preview step through references, and overwritten by the second print.
        QString printed;
        int sheets = 0;
        // Stands in for the clerk at the preview. The printer is switched to a PDF file, and
        // emitting paintRequested makes the window draw its pages there as it would for the
        // preview.
        script.on(QStringLiteral("PagePrintPreview"), [&](QDialog& dialog) {
            auto& preview = static_cast<QPrintPreviewDialog&>(dialog);
            QPrinter* printer = preview.printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            const QString pdf = scans.filePath(QStringLiteral("printed.pdf"));
            printer->setOutputFileName(pdf);
            preview.paintRequested(printer);
            printed = pdfText(pdf);
            sheets = int(printed.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size());
            // Closes the preview without printing, as the pages have already been drawn to the
            // file.
            return int(QDialog::Rejected);
        });
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("7-1")));
        child<QPushButton>(window, "PrintMaterialBtn")->click();
        QCOMPARE(sheets, 3);
        // One mark for each of the three sheets; counting them shows that it is not limited to the
        // first.
        QCOMPARE(printed.count(QStringLiteral("操作员：管理员")), 3);
        QVERIFY2(printed.simplified().contains(QStringLiteral("编号 00001 张三 7-1 第 3 页")), qPrintable(printed));

        // The second page by itself: one sheet, which still carries its own page number 2 and not
        // 1.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("7-1"))->child(1));
        child<QPushButton>(window, "PrintPageBtn")->click();
        QCOMPARE(sheets, 1);
        QVERIFY(printed.contains(QStringLiteral("第 2 页")));
    }

    void the_history_check_names_a_page_changed_outside_the_program()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        auto store = PageStore::open(db);
        PersonnelFile::add(db, *store, kBid, { QStringLiteral("1"), QStringLiteral("履历表"), {}, 1, {} },
            PageImport::fromBytes(PageFixtures::jpeg(PageFixtures::greyPage(60, 80, 5)), QStringLiteral("a.jpg")));
        const MaterialPage page = PersonnelFile::materials(db, kBid).first().pages.first();
        QByteArray stored = *store->objects().read(page.object);
        // Flipping the lowest bit of a byte near the end keeps the length, so the object looks the
        // same but for its digest.
        stored[stored.size() - 3] = char(stored[stored.size() - 3] ^ 1);
        store->objects().remove(page.object);
        store->objects().write(page.object, stored);

        ScriptedMessages messages;
        Tfrmbgjl window;
        child<QPushButton>(window, "CheckBtn")->click();
        // The check covers two things, and the text keeps them apart: the history itself is
        // complete, while one page no longer matches the digest recorded there.
        QCOMPARE(messages.lastText(),
            QStringLiteral("变更记录完整，但档案材料有 1 页与变更记录中的校验值不符：\n"
                           "编号 00001 的档案材料 1-1“履历表” 第 1 页的图像在程序之外被改动或替换过。"));
        QCOMPARE(messages.shown().last().kind, MessageKind::Warning);
    }

    void a_clerk_without_the_right_changes_nothing()
    {
        TestProgramFolder folder;
        // Takes the editing right from the 管理员 account before the window exists. The other rights
        // stay as they were.
        folder.db().execute(
            QStringLiteral("update operator set dacl_edit=0 where username=?"), { QStringLiteral("管理员") });
        ScriptedMessages messages;
        DialogScript script;
        PersonnelFileWindow window(kBid);
        child<QPushButton>(window, "AddBtn")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("对不起，您没有这个权限！"));
        // No dialog was opened, so the right is tested at the click and not first at the save.
        QVERIFY(script.opened().isEmpty());
    }

    void the_dialog_tells_the_clerk_and_stores_nothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QString>("message");
        const QByteArray jpeg = PageFixtures::jpeg(PageFixtures::greyPage(100, 140, 8));
        // One page is added and 3 declared, so the files are fine and the save itself is refused.
        QTest::newRow("页数 not the pages")
            << "a.jpg" << jpeg << 3 << "材料“身份证”的页数填的是 3，但添加了 1 页。请核对页数与纸质材料是否一致。";
        // This file fails while being added, so there are no pages, and the declared 0 agrees with
        // that.
        QTest::newRow("not an image")
            << "a.docx" << QByteArray("PK\x03\x04 word") << 0
            << "文件“a.docx”不是图像或 PDF 文件（可以添加 JPEG、PNG、TIFF 和 PDF），未保存任何页面。";
    }

    void the_dialog_tells_the_clerk_and_stores_nothing()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(int, pageCount);
        QFETCH(QString, message);
        TestProgramFolder folder;
        QTemporaryDir scans;
        QStringList paths { PageFixtures::writeFile(scans.path(), fileName, bytes) };
        ScriptedMessages messages;
        DialogScript script;
        script.on(QStringLiteral("QFileDialog"), choosing(paths));
        // Neither Rejected (0) nor Accepted (1), so a dialog that never opened cannot pass for a
        // refused save.
        int result = -1;
        // Wraps entering to keep the dialog's result, which the click on the window's button does
        // not hand back.
        script.on(QStringLiteral("MaterialDialog"), [&](QDialog& dialog) {
            result = entering({ QStringLiteral("1"), QStringLiteral("身份证"), pageCount, 1 })(dialog);
            return result;
        });
        PersonnelFileWindow window(kBid);
        child<QPushButton>(window, "AddBtn")->click();
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY2(messages.contains(message), qPrintable(messages.lastText()));
        // Read from the table directly, so a row for any person would be noticed.
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from dacl")).toInt(), 0);
    }
};

QTEST_MAIN(PersonnelFileWindowTest)
#include "tst_personnelfilewindow.moc"
