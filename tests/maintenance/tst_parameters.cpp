/*
 * Operates the settings window, the organisation window and the about box through their controls
 * and checks the messages shown and the values stored in baseset. The windows show stored values
 * once constructed, so a test that needs particular ones updates baseset first. Where a command
 * opens a dialog, a DialogRunner handler plays the user: it receives the dialog, works on it and
 * returns the result code. Handlers capture local variables by reference, so they are reset to
 * nullptr before the test ends.
 */
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "maintenance/ui/Tfrmdwmc.h"
#include "maintenance/ui/Tfrmqitacanshu.h"
#include "maintenance/ui/WholeNumberEdit.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Looks the control up by object name and type at any depth, including tab pages that are not
// current. A missing control ends the whole test program, so callers use the result without a null
// check.
template <typename T> T* field(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

void click(QWidget& window, const char* name)
{
    // QAbstractButton::click() runs the connected slots before it returns and needs no visible
    // window, but does nothing on a disabled button.
    field<QAbstractButton>(window, name)->click();
}

// There is no where clause because baseset is treated as a table with a single row. The column is
// joined into the text since SQL cannot bind an identifier as a parameter.
QVariant setting(Database& db, const QString& column)
{
    // Column names come from the tests' own fixed texts.
    return db.scalar(QStringLiteral("select ") + column + QStringLiteral(" from baseset"));
}

// Writes a real 64 by 48 image, because the preview tests need a file that can be decoded into a
// pixmap.
QString writeJpeg(const QString& folder, const QString& name)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QString file = QDir(folder).filePath(name);
    picture.save(file, "JPEG");
    return file;
}

} // namespace

class ParametersTest : public QObject {
    Q_OBJECT

private slots:
    // Several rows break more than one rule to pin down the order: contract, certificate, leave,
    // digits. With 30, 0, 0, 9 only the certificate message may appear. An empty "focused" marks a
    // row that is expected to be saved. For the digits, 1 and 8 are the accepted ends of the
    // range, and 0 and 9 have different messages.
    void other_page_checks_in_order_and_focuses_the_field_data()
    {
        QTest::addColumn<int>("contract");
        QTest::addColumn<int>("certificate");
        QTest::addColumn<int>("leave");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("8 digits accepted") << 30 << 30 << 3 << 8 << QStringLiteral("各参数保存成功！") << QString();
        QTest::newRow("1 digit accepted") << 1 << 1 << 1 << 1 << QStringLiteral("各参数保存成功！") << QString();
        QTest::newRow("9 digits refused")
            << 30 << 30 << 3 << 9 << QStringLiteral("编号位数最多只能为8位！") << QStringLiteral("BHWSEdt");
        QTest::newRow("0 digits refused")
            << 30 << 30 << 3 << 0 << QStringLiteral("编号位数不能为零！") << QStringLiteral("BHWSEdt");
        QTest::newRow("contract before the rest")
            << 0 << 0 << 0 << 0 << QStringLiteral("合同到期提醒天数不能为零！") << QStringLiteral("ht_alertEdt");
        QTest::newRow("certificate before leave")
            << 30 << 0 << 0 << 9 << QStringLiteral("证件复审到期提醒天数不能为零！") << QStringLiteral("zj_alertEdt");
        QTest::newRow("leave before digits")
            << 30 << 30 << 0 << 0 << QStringLiteral("销假到期提醒天数不能为零！") << QStringLiteral("xj_alertEdt");
    }

    void other_page_checks_in_order_and_focuses_the_field()
    {
        QFETCH(int, contract);
        QFETCH(int, certificate);
        QFETCH(int, leave);
        QFETCH(int, digits);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        TestProgramFolder folder;
        Database& db = folder.db();
        // No row uses 5 digits, so finding 5 afterwards proves that a refused save wrote nothing
        // to that column. The three switches are off, yet refusals are expected, so the checks on
        // the days do not depend on them.
        db.execute(QStringLiteral("update baseset set ishetong=0, iszhen=0, isjia=0, id_length=5"));
        ScriptedMessages messages;
        Tfrmqitacanshu window;
        window.show();
        // QApplication::focusWidget() is only meaningful while one of the program's windows is
        // active, so the focus check below needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The number fields are on the second page, and a control on a hidden page cannot take the
        // focus.
        field<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
        field<WholeNumberEdit>(window, "ht_alertEdt")->setValue(contract);
        field<WholeNumberEdit>(window, "zj_alertEdt")->setValue(certificate);
        field<WholeNumberEdit>(window, "xj_alertEdt")->setValue(leave);
        field<WholeNumberEdit>(window, "BHWSEdt")->setValue(digits);

        click(window, "Save2Btn");

        // Exactly one message: checking stops at the first rule broken and does not report the
        // others.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), message);
        if (focused.isEmpty()) {
            QCOMPARE(messages.shown().first().caption, QStringLiteral("提示"));
            QCOMPARE(setting(db, QStringLiteral("id_length")).toInt(), digits);
            QCOMPARE(setting(db, QStringLiteral("alerhetong")).toInt(), contract);
        } else {
            // The caption differs too: a refusal uses another one than a successful save.
            QCOMPARE(messages.shown().first().caption, QStringLiteral("提醒"));
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
            QCOMPARE(setting(db, QStringLiteral("id_length")).toInt(), 5);
        }
    }

    void other_page_stores_switches_days_and_folder()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // All five switches start at 0, so each 1 found after saving must come from a ticked box.
        db.execute(QStringLiteral("update baseset set IsExit=0, ishetong=0, iszhen=0, isjia=0, isadd=0"));
        ScriptedMessages messages;
        Tfrmqitacanshu window;
        QCOMPARE(field<QTabWidget>(window, "PageControl1")->currentIndex(), 0);
        QCOMPARE(field<QLineEdit>(window, "DataPathEdt")->text(),
            folder.context().folder().defaultBackupFolder() + QLatin1Char('/'));
        QVERIFY(field<QLineEdit>(window, "DataPathEdt")->isReadOnly());
        for (const char* box : { "Check1Box", "Check2Box", "Check3Box", "Check4Box", "Check5Box" })
            field<QCheckBox>(window, box)->setChecked(true);
        field<WholeNumberEdit>(window, "ht_alertEdt")->setValue(45);
        field<WholeNumberEdit>(window, "zj_alertEdt")->setValue(1234);
        field<WholeNumberEdit>(window, "xj_alertEdt")->setValue(2);
        field<WholeNumberEdit>(window, "BHWSEdt")->setValue(6);
        QString chosen = QDir(folder.path()).filePath(QStringLiteral("archive"));
        // The cast relies on PathBtn opening nothing but a QFileDialog. The path is captured by
        // reference and is read when the button is clicked.
        DialogRunner::setHandler([&chosen](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(chosen);
            return int(QDialog::Accepted);
        });
        click(window, "PathBtn");
        DialogRunner::setHandler(nullptr);
        // A server archive has no backup folder here: the choice is not offered.
        if (TestServer::enabled())
            chosen = folder.context().folder().defaultBackupFolder();

        click(window, "Save2Btn");

        QCOMPARE(messages.lastText(), QStringLiteral("各参数保存成功！"));
        // The column order matters for the checks below: positions 0 to 4 are the switches, 5 to 7
        // the days, 8 the digits and 9 the folder.
        Statement row
            = db.prepare(QStringLiteral("select IsExit, ishetong, iszhen, isjia, isadd, alerhetong, alerzhen, "
                                        "alerjia, id_length, BackPath from baseset"));
        QVERIFY(row.next());
        for (int column = 0; column < 5; ++column)
            QCOMPARE(row.integer(column), 1);
        QCOMPARE(row.integer(5), 45);
        QCOMPARE(row.integer(6), 1234);
        QCOMPARE(row.integer(7), 2);
        QCOMPARE(row.integer(8), 6);
        // The folder is stored with a closing slash, so a choice ending in "archive" becomes
        // "archive/" in the table.
        QCOMPARE(row.text(9), chosen + QLatin1Char('/'));
        // The thousands separator belongs to the display only: the field shows 1,234 while the
        // column holds 1234.
        QCOMPARE(field<WholeNumberEdit>(window, "zj_alertEdt")->text(), QStringLiteral("1,234"));
    }

    void empty_backup_folder_is_stored_as_the_default_marker()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        db.execute(QStringLiteral("update baseset set BackPath='/srv/elsewhere/'"));
        ScriptedMessages messages;
        Tfrmqitacanshu window;
        QCOMPARE(field<QLineEdit>(window, "DataPathEdt")->text(), QStringLiteral("/srv/elsewhere/"));
        // The field is read-only for the user, but clear() called from code still works.
        field<QLineEdit>(window, "DataPathEdt")->clear();

        click(window, "Save2Btn");

        // An empty field is not stored as empty text but as "123", which BackupFolder::shown then
        // turns into the default folder with a closing slash.
        QCOMPARE(setting(db, QStringLiteral("BackPath")).toString(), QStringLiteral("123"));
        QCOMPARE(BackupFolder::shown(db, folder.context().folder()),
            folder.context().folder().defaultBackupFolder() + QLatin1Char('/'));
    }

    void number_fields_refuse_the_minus_key_and_select_all_on_click()
    {
        TestProgramFolder folder;
        Tfrmqitacanshu window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
        auto* days = field<WholeNumberEdit>(window, "ht_alertEdt");
        days->setFocus();
        // With everything selected, the typed keys replace the old value instead of being added to
        // it. The minus is dropped and 12 remains.
        days->selectAll();
        QTest::keyClicks(days, QStringLiteral("-12"));
        QCOMPARE(days->text(), QStringLiteral("12"));
        QCOMPARE(days->number(), 12);

        days->setValue(1500);
        // The click goes to the line edit inside the control, since that is the widget that holds
        // the text and the selection.
        QTest::mouseClick(days->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(3, 3));
        // Retries for a while, so the selection may also be made after the click has returned. The
        // selected text includes the separator.
        QTRY_COMPARE(days->findChild<QLineEdit*>()->selectedText(), QStringLiteral("1,500"));

        // An emptied field has no digits to convert and must read as 0, not as the 1500 set
        // before.
        days->findChild<QLineEdit*>()->clear();
        QCOMPARE(days->number(), 0);
    }

    void picture_page_shows_only_an_existing_picture()
    {
        TestProgramFolder folder;
        // The file is created and then removed, so baseset holds a well-formed path to a picture
        // that no longer exists.
        QString picture = writeJpeg(folder.path(), QStringLiteral("gone.jpg"));
        folder.db().execute(QStringLiteral("update baseset set PicPath=?"), { picture });
        QFile::remove(picture);
        ScriptedMessages messages;
        Tfrmqitacanshu window;
        QVERIFY(field<QLineEdit>(window, "PicPathEdt")->text().isEmpty());
        QVERIFY(field<QLabel>(window, "Image1")->pixmap().isNull());
        QCOMPARE(field<QLabel>(window, "Image1")->toolTip(), QStringLiteral("双击查看大图"));

        QTest::mouseDClick(field<QLabel>(window, "Image1"), Qt::LeftButton);
        QCOMPARE(messages.lastText(), QStringLiteral("暂时还没有选好图片文件！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("提醒"));

        // Drops the message from the double click, so that the next check sees only what saving
        // brings up.
        messages.clear();
        click(window, "Save1Btn");
        QVERIFY(messages.shown().isEmpty());
        // Saving with an empty field is silent and keeps the stored path, even though its picture
        // is missing.
        QCOMPARE(setting(folder.db(), QStringLiteral("PicPath")).toString(), picture);
    }

    void chosen_picture_is_previewed_enlarged_and_saved()
    {
        TestProgramFolder folder;
        QString picture = writeJpeg(folder.path(), QStringLiteral("new.jpg"));
        ScriptedMessages messages;
        Tfrmqitacanshu window;
        QStringList filters;
        QString bigCaption;
        // One handler serves both dialogs of this test. The cast gives null for anything but a
        // file dialog, so the enlarged picture reaches the lines below the if and only its title
        // is noted.
        DialogRunner::setHandler([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                filters = files->nameFilters();
                files->selectFile(picture);
                return int(QDialog::Accepted);
            }
            bigCaption = dialog.windowTitle();
            return int(QDialog::Accepted);
        });
        click(window, "PicBtn");
        // Has to follow the choice above: without a picture the double click brings up a message
        // instead of the enlarged view.
        QTest::mouseDClick(field<QLabel>(window, "Image1"), Qt::LeftButton);
        DialogRunner::setHandler(nullptr);

        // List comparison goes by position, so the order of the two filters is fixed as well.
        QCOMPARE(filters,
            (QStringList { QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)") }));
        QCOMPARE(field<QLineEdit>(window, "PicPathEdt")->text(), picture);
        QVERIFY(!field<QLabel>(window, "Image1")->pixmap().isNull());
        QCOMPARE(bigCaption, QStringLiteral("大图"));

        click(window, "Save1Btn");
        QCOMPARE(messages.lastText(), QStringLiteral("背景图片设置成功！"));
        QCOMPARE(messages.shown().last().caption, QStringLiteral("成功"));
        QCOMPARE(setting(folder.db(), QStringLiteral("PicPath")).toString(), picture);
    }

    void delivered_background_is_shown_for_the_default_marker()
    {
        TestProgramFolder folder;
        QString background = folder.context().folder().defaultBackground();
        // Only needed where no background is present yet. The checks below expect the field to
        // show the default path, so the file written here must be the one at that path.
        if (!QFile::exists(background))
            writeJpeg(folder.path(), QStringLiteral("background.jpg"));
        Tfrmqitacanshu window;
        QCOMPARE(field<QLineEdit>(window, "PicPathEdt")->text(), background);
        QVERIFY(!field<QLabel>(window, "Image1")->pixmap().isNull());
        // The window is never shown here, so it gets its preferred size explicitly before the
        // pictures are taken.
        window.resize(window.sizeHint());
        saveScreenshot(window, QStringLiteral("qitacanshu-picture.png"));
        field<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
        saveScreenshot(window, QStringLiteral("qitacanshu-other.png"));
    }

    void organisation_window_saves_contact_data_but_not_the_name()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        // Start values that fail the checks below if the handler never runs: -1 is neither
        // Accepted nor Rejected, and the title counts as enabled.
        int result = -1;
        bool titleEnabled = true;
        DialogRunner::setHandler([&](QDialog& dialog) {
            titleEnabled = field<QLineEdit>(dialog, "Title")->isEnabled();
            // The blanks around the text are deliberate: the stored value is expected without
            // them.
            field<QLineEdit>(dialog, "fr")->setText(QStringLiteral(" 张三 "));
            field<QLineEdit>(dialog, "cz")->setText(QStringLiteral("0591-1234567"));
            field<QPlainTextEdit>(dialog, "jj")->setPlainText(QStringLiteral("第一行\n第二行"));
            saveScreenshot(dialog, QStringLiteral("dwmc.png"));
            click(dialog, "OKBtn");
            // The result can be read at once because click() returns only after the dialog has
            // dealt with the button.
            result = dialog.result();
            return result;
        });
        openOrganisationInfo(nullptr);
        DialogRunner::setHandler(nullptr);

        QVERIFY(!titleEnabled);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        Database& db = folder.db();
        QCOMPARE(setting(db, QStringLiteral("fr")).toString(), QStringLiteral("张三"));
        QCOMPARE(setting(db, QStringLiteral("cz")).toString(), QStringLiteral("0591-1234567"));
        QCOMPARE(setting(db, QStringLiteral("jj")).toString(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(setting(db, QStringLiteral("Title")).toString(), QStringLiteral("澄川市示范单位"));
    }

    void organisation_window_without_a_name_saves_nothing()
    {
        TestProgramFolder folder;
        // The title must be emptied before the window is built, since the window takes its
        // contents from baseset.
        folder.db().execute(QStringLiteral("update baseset set Title='', fr='old'"));
        ScriptedMessages messages;
        Tfrmdwmc window;
        field<QLineEdit>(window, "fr")->setText(QStringLiteral("new"));
        click(window, "OKBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("请填写单位名称！"));
        // The old value shows that a missing name blocks the whole save, not just the name.
        QCOMPARE(setting(folder.db(), QStringLiteral("fr")).toString(), QStringLiteral("old"));
    }

    void organisation_window_enter_moves_through_the_contact_fields()
    {
        TestProgramFolder folder;
        Tfrmdwmc window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList visited;
        field<QLineEdit>(window, "fr")->setFocus();
        for (int i = 0; i < 6; ++i) {
            // Noted before the key is sent, so the list starts with the field focused above, and
            // the sixth Return goes to "jj" after that name has been recorded.
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(visited, (QStringList { "fr", "yx", "dh", "cz", "dz", "jj" }));
        // Sent to whichever control has the focus, so Escape has to close the window from inside a
        // field too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!window.isVisible());
    }

    void about_box_names_the_product_and_closes_on_escape()
    {
        TestProgramFolder folder;
        QString caption;
        QStringList texts;
        // Starts as true, so the test fails if the handler is never called.
        bool openAfterEscape = true;
        DialogRunner::setHandler([&](QDialog& dialog) {
            caption = dialog.windowTitle();
            for (QLabel* label : dialog.findChildren<QLabel*>())
                texts << label->text();
            // Without this the dialog might not be visible in the first place, and finding it
            // hidden after Escape would prove nothing.
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            openAfterEscape = dialog.isVisible();
            return dialog.result();
        });
        openAbout(nullptr);
        DialogRunner::setHandler(nullptr);
        QCOMPARE(caption, QStringLiteral("关于..."));
        QVERIFY(!openAfterEscape);
        // The list holds the texts of all labels in the dialog, and one of them must match
        // completely, including the two spaces before the version.
        QVERIFY(texts.contains(QStringLiteral("澄川人事档案管理系统  V4.1")));
    }
};

QTEST_MAIN(ParametersTest)
#include "tst_parameters.moc"
