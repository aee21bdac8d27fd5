/*
 * Presses the scan button of a person's file window, works the scan dialog that opens, and checks
 * the closing message, the database and the window's tree. The handler given to DialogScript runs
 * while that click is still in progress, so it must be registered before the click, and what it
 * records can be checked right after. OpenFile prepares the person, the material and the window,
 * and ScriptedMessages holds the text of the last message shown. The test device is created first
 * in each slot, and its options set the picture or slow the reading down.
 */
#include "db/Database.h"
#include "db/PageStore.h"
#include "personnelfile/PageImport.h"
#include "personnelfile/PersonnelFile.h"
#include "personnelfile/ui/PersonnelFileWindow.h"
#include "support/ChildControl.h"
#include "support/DialogScript.h"
#include "support/PageFixtures.h"
#include "support/SaneTestDevice.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString kBid = QStringLiteral("00001");

// A person with one material of one page, its file window open on that material.
struct OpenFile {
    // Declared before the window so that it is destroyed after it: the window must not outlive the
    // folder and database it works on.
    TestProgramFolder folder;
    qint64 material = 0;
    std::unique_ptr<PersonnelFileWindow> window;

    OpenFile()
    {
        Database& db = folder.db();
        StaffRow(kBid, QStringLiteral("张三")).addTo(db);
        // The store is a temporary that lives until the end of this statement, long enough for
        // add() to write the page. The person and the material are added before the window is
        // built, because the tree is searched as soon as it is shown.
        material = PersonnelFile::add(db, *PageStore::open(db), kBid,
            { QStringLiteral("1"), QStringLiteral("干部履历表"), QStringLiteral("2020-07-01"), 1, {} },
            PageImport::fromBytes(
                PageFixtures::jpeg(PageFixtures::greyPage(100, 140, 1)), QStringLiteral("first.jpg")));
        window = std::make_unique<PersonnelFileWindow>(kBid);
        window->show();
        auto* tree = child<QTreeWidget>(*window, "MaterialTree");
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0).startsWith(QStringLiteral("1-1")))
                tree->setCurrentItem(*it);
        }
    }
    // Asks the database, not the tree, so it counts what was really stored, the imported first
    // page included.
    int pages()
    {
        return int(PersonnelFile::material(folder.db(), material).pages.size());
    }
};

// Picks an entry by its data, not by the text shown. If it is missing, QVERIFY2 records the
// failure, with the dialog's state text, and returns from this helper only; the calling handler
// goes on with the old choice.
void choose(QDialog& dialog, const char* box, const QVariant& data)
{
    auto* combo = child<QComboBox>(dialog, box);
    const int at = combo->findData(data);
    QVERIFY2(at >= 0,
        qPrintable(QStringLiteral("%1 has no %2 (%3)")
                       .arg(QLatin1String(box), data.toString(), child<QLabel>(dialog, "StateLbl")->text())));
    combo->setCurrentIndex(at);
}

bool batchRunning(QDialog& dialog)
{
    // 停止 turns grey at once when pressed; 开始扫描 comes back when the batch has ended.
    return !child<QPushButton>(dialog, "ScanBtn")->isEnabled();
}

} // namespace

class ScanDialogTest : public QObject {
    Q_OBJECT

private slots:
    void a_clerk_scans_the_feeder_into_the_selected_material()
    {
        SaneTestDevice device({ { QStringLiteral("test-picture"), QStringLiteral("\"Color pattern\"") } });
        OpenFile file;
        ScriptedMessages messages;
        DialogScript script;
        QStringList sources;
        // The handler returns an int, so QVERIFY, which returns without a value, cannot be used
        // directly in it. A failed check returns Rejected instead, and the comparisons after the
        // click then report the failure.
        script.on(QStringLiteral("ScanDialog"), [&](QDialog& dialog) {
            choose(dialog, "DeviceCmb", QStringLiteral("test:1"));
            auto* source = child<QComboBox>(dialog, "SourceCmb");
            for (int i = 0; i < source->count(); ++i)
                sources << source->itemText(i);
            // The feeder is offered first-hand, at 300 dpi in grey.
            if (!source->currentText().startsWith(QStringLiteral("送纸器")))
                return int(QDialog::Rejected);
            if (child<QComboBox>(dialog, "ResolutionCmb")->currentData().toInt() != 300
                || child<QComboBox>(dialog, "ModeCmb")->currentText() != QStringLiteral("灰度"))
                return int(QDialog::Rejected);
            // Differs from the 300 offered at first, so the 200 dpi found on the stored page shows
            // that the choice reached the scan.
            choose(dialog, "ResolutionCmb", 200);
            child<QPushButton>(dialog, "ScanBtn")->click();
            // Relies on the scan button being disabled by the time click() returns; otherwise the
            // wait would end before the batch had begun. Events are handled while waiting, for up
            // to 20 seconds.
            if (!QTest::qWaitFor([&] { return !batchRunning(dialog); }, 20000))
                return int(QDialog::Rejected);
            if (child<QLabel>(dialog, "PreviewLbl")->pixmap().isNull())
                return int(QDialog::Rejected);
            saveScreenshot(dialog, QStringLiteral("scan_dialog.png"));
            child<QPushButton>(dialog, "CloseBtn")->click();
            return dialog.result();
        });
        child<QPushButton>(*file.window, "ScanBtn")->click();
        QCOMPARE(script.opened(), QStringList({ QStringLiteral("ScanDialog") }));
        QCOMPARE(sources,
            QStringList({ QStringLiteral("平板（Flatbed）"), QStringLiteral("送纸器（Automatic Document Feeder）") }));
        // The device's pages are far smaller than A4: kept, each flagged by its number.
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("扫描完成。已扫描的 10 页已存入材料“干部履历表”。\n")),
            qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().contains(QStringLiteral("第 10 页的幅面约 80×100 毫米")));
        // The ten sheets of the feeder and the page imported at the start.
        QCOMPARE(file.pages(), 11);
        const Material m = PersonnelFile::material(file.folder.db(), file.material);
        QCOMPARE(m.pages.last().dpi, 200);
        // The window shows the new pages at once.
        auto* tree = child<QTreeWidget>(*file.window, "MaterialTree");
        QCOMPARE(tree->currentItem()->childCount(), 11);
    }

    void stop_ends_the_batch_and_keeps_the_pages_taken()
    {
        // Each page takes a while, so 停止 comes before the feeder is empty.
        SaneTestDevice device({ { QStringLiteral("read-limit"), QStringLiteral("true") },
            { QStringLiteral("read-limit-size"), QStringLiteral("4096") },
            { QStringLiteral("read-delay"), QStringLiteral("true") },
            { QStringLiteral("read-delay-duration"), QStringLiteral("3000") } });
        OpenFile file;
        ScriptedMessages messages;
        DialogScript script;
        // Stays -1 if the handler gives up early, which the range check after the click then
        // catches.
        int taken = -1;
        script.on(QStringLiteral("ScanDialog"), [&](QDialog& dialog) {
            choose(dialog, "ResolutionCmb", 200);
            child<QPushButton>(dialog, "ScanBtn")->click();
            auto* progress = child<QProgressBar>(dialog, "ScanProgress");
            // The text must be seen while it says exactly one page; if page 2 came in between two
            // looks, the wait would run out. The slowed reading leaves time for it.
            if (!QTest::qWaitFor([&] { return progress->format() == QStringLiteral("已扫描 1 页"); }, 20000))
                return int(QDialog::Rejected);
            child<QPushButton>(dialog, "StopBtn")->click();
            if (!QTest::qWaitFor([&] { return !batchRunning(dialog); }, 20000))
                return int(QDialog::Rejected);
            // Read only after the batch has ended, as a page under way when the stop came may
            // still be counted. The number is the second word: "已扫描 3 页" gives 3.
            taken = progress->format().section(QLatin1Char(' '), 1, 1).toInt();
            child<QPushButton>(dialog, "CloseBtn")->click();
            return dialog.result();
        });
        child<QPushButton>(*file.window, "ScanBtn")->click();
        // Ten would mean that the feeder ran empty before the stop took effect.
        QVERIFY2(taken >= 1 && taken < 10, qPrintable(QString::number(taken)));
        QVERIFY2(messages.lastText().startsWith(
                     QStringLiteral("扫描已停止。已扫描的 %1 页已存入材料“干部履历表”。").arg(taken)),
            qPrintable(messages.lastText()));
        QCOMPARE(file.pages(), 1 + taken);
    }

    void scanning_needs_a_selected_material()
    {
        // A scanner is present, so the missing selection is the only thing in the way.
        SaneTestDevice device;
        OpenFile file;
        ScriptedMessages messages;
        DialogScript script;
        // Undoes the selection OpenFile made.
        child<QTreeWidget>(*file.window, "MaterialTree")->setCurrentItem(nullptr);
        child<QPushButton>(*file.window, "ScanBtn")->click();
        QVERIFY(script.opened().isEmpty());
        QCOMPARE(messages.lastText(), QStringLiteral("请先选择要扫描页面的材料。"));
    }
};

// The window and dialog are widgets and need a full QApplication, which this macro creates.
QTEST_MAIN(ScanDialogTest)
#include "tst_scandialog.moc"
