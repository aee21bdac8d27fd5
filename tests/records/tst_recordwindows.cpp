/*
 * Drives the record registration, editing and camera windows as a user would, by setting child
 * widgets found by object name and clicking their buttons, then checks the messages shown, the
 * database rows and the state of the windows. Tests that need a database build their own program
 * folder, so rows from one test do not reach another. Message boxes are captured by a scripted
 * object, and dialogs opened on the way are answered by a handler installed in DialogRunner. That
 * handler is shared by the whole process, so whoever installs it must clear it again before the
 * objects it refers to go away.
 */
#include "base/ui/DateLineEdit.h"
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "records/RecordStore.h"
#include "records/ui/PhotoBox.h"
#include "records/ui/RecordCommands.h"
#include "records/ui/RecordForm.h"
#include "records/ui/TfrmBaseAdd.h"
#include "records/ui/TfrmBaseedit.h"
#include "records/ui/Tfrmbase_add_pz.h"
#include "report/ui/ReportPreviewDialog.h"
#include "support/ChildControl.h"
#include "support/FixedToday.h"
#include "support/PdfText.h"
#include "support/ScriptedMessages.h"
#include "support/StaffRow.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// Every "today" in these tests, fixed so that no result moves at midnight.
const QDate kToday(2024, 5, 15);

namespace {

// Looks the button up as QAbstractButton, so tool buttons and push buttons both work. Qt ignores
// click() on a disabled button, so such a click shows up only as a failed check later in the test.
void click(QWidget& window, const char* name)
{
    child<QAbstractButton>(window, name)->click();
}

// Chooses the setter by the widget's real class. A widget of some other class is left as it was
// without any error, and setEditText has an effect only on an editable combo box, so check both
// when a test starts typing into a new kind of input.
void type(QWidget& window, const char* name, const QString& text)
{
    QWidget* input = child<QWidget>(window, name);
    if (auto* edit = qobject_cast<QLineEdit*>(input))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(input))
        combo->setEditText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(input))
        memo->setPlainText(text);
}

// Reads back what type() wrote, for line edits and combo boxes. Anything that is not a line edit
// is looked up again as a combo box, so memo fields cannot be read this way.
QString text(QWidget& window, const char* name)
{
    QWidget* input = child<QWidget>(window, name);
    if (auto* edit = qobject_cast<QLineEdit*>(input))
        return edit->text();
    return child<QComboBox>(window, name)->currentText();
}

// Sets a date the way the user leaves the date field.
void pickDate(QWidget& window, const char* name, const QDate& date)
{
    auto* field = child<DateLineEdit>(window, name);
    field->setDate(date);
    // Emitted by hand because these windows are mostly not shown, so no real focus change would
    // tell the form that the user has finished with the date.
    emit field->left();
}

// Adds a person with 3 in gl and 2 in bdwgl, small fixed values that a test can tell apart from
// recalculated ones. A resigned value of 1 goes into sflz and marks someone who has left. The
// returned id is what cell(), RecordStore::load and the editing window take.
qint64 addPerson(Database& db, const QString& number, const QString& name, int resigned = 0)
{
    return StaffRow(number, name).set("sflz", resigned).set("gl", 3).set("bdwgl", 2).addTo(db);
}

// The column name is pasted into the statement because a placeholder can stand for a value but not
// for an identifier, so pass literals here. A null and an empty text both come back as an empty
// string.
QString cell(Database& db, const QString& column, qint64 id)
{
    return db.scalar(QStringLiteral("select %1 from baseinfo where id=?").arg(column), { id }).toString();
}

// Red grows from left to right and green from top to bottom, so a pixel's colour tells roughly
// where it came from. At 640x480 the pixel (280, 40) has red 280*255/640 = 111 and green
// 40*255/480 = 21.
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return image;
}

// Answers each dialog the windows open: the picture dialog picks `file`, the camera gets
// `picture` and keeps it.
struct DialogScript {
    QString file;
    QImage picture;
    DialogScript()
    {
        // The handler captures this and reads file and picture when a dialog opens, so a test may
        // fill them in after constructing the script. The object has to stay where it was built
        // for as long as the handler is installed.
        DialogRunner::setHandler([this](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->selectFile(file);
                return int(QDialog::Accepted);
            }
            if (auto* camera = qobject_cast<Tfrmbase_add_pz*>(&dialog)) {
                camera->setStillPicture(picture);
                // Goes through the camera window's own save button, so its checks run as they do
                // for a user. Whether a picture was kept is then read from result(), which decides
                // between accepted and rejected.
                click(*camera, "BtnSave");
                return camera->result() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            // A dialog the script does not know is cancelled, so the test goes on instead of
            // waiting for input.
            return int(QDialog::Rejected);
        });
    }
    ~DialogScript()
    {
        // Without this the next dialog opened anywhere in the program would call a handler whose
        // captured object no longer exists.
        DialogRunner::setHandler(nullptr);
    }
};

} // namespace

// The fixed date is a member, so it holds for the whole run of the class. Tests declare the
// program folder first and the window last. C++ destroys locals in reverse order, so the window
// goes while its database and message script still exist.
class RecordWindowsTest : public QObject {
    Q_OBJECT

    FixedToday m_today { kToday };

private slots:
    // Follows one complete registration: prefilled values, typed and picked input, the stored row,
    // and then the form as it stands ready for the next person.
    void registration_saves_the_typed_record_and_starts_the_next()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // With these settings the form proposes numbers itself, padded to four digits: 0001 at
        // first and 0002 after the save.
        db.execute(QStringLiteral("update baseset set isadd=1, id_length=4"));
        ScriptedMessages messages;
        DialogScript dialogs;
        dialogs.file = QDir(folder.path()).filePath(QStringLiteral("photo.bmp"));
        // The photo is written as a bitmap on purpose, so that the jpg type found in the row later
        // proves a conversion took place.
        QVERIFY(testPicture(90, 120).save(dialogs.file, "BMP"));
        int added = 0;
        TfrmBaseAdd window([&added] { ++added; });
        // Replaces the department dialog with a fixed answer, so the click on BtnSelectDept fills
        // in the department without opening anything.
        window.form()->setDepartmentPicker(
            [](QWidget*) { return std::optional<QString>(QStringLiteral("总部/财务科")); });

        // Checked before anything is typed, because these values must come from the window itself.
        QCOMPARE(text(window, "IDEdt"), QStringLiteral("0001"));
        QCOMPARE(text(window, "RegUserCmb"), QStringLiteral("管理员"));
        QVERIFY(child<QComboBox>(window, "NationCmb")->findText(QStringLiteral("汉族")) >= 0);
        type(window, "NameEdt", QStringLiteral("张三"));
        type(window, "SexCmb", QStringLiteral("女"));
        type(window, "NationCmb", QStringLiteral("汉族"));
        type(window, "GRJLMemo", QStringLiteral("2001年参加工作\n2010年调入"));
        child<QComboBox>(window, "HkgkEdt")->setCurrentIndex(1);
        pickDate(window, "CJGZDate", QDate(2000, 12, 31));
        // Gives 2020-06-01. On the fixed day fewer than four full years have passed, yet bdwgl is
        // expected to be 4, because the calendar years are subtracted: 2024 - 2020.
        pickDate(window, "InDanWeiDate", QDate(kToday.year() - 4, 6, 1));
        click(window, "BtnSelectDept");
        click(window, "SelectBtn");
        QVERIFY(child<PhotoBox>(window, "Image1")->hasImage());
        click(window, "AddBtn");

        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(added, 1);
        // Zero stands for "not found" here, and the check below it stops the test before the cells
        // of a missing row are compared.
        qint64 id = RecordStore::findCurrent(db, QStringLiteral("0001")).value_or(0);
        QVERIFY(id > 0);
        // Years of service are a plain difference of calendar years. For 2000-12-31 that is 2024 -
        // 2000 = 24, although only 23 full years have passed by 2024-05-15. The date at the very
        // end of a year makes the two ways of counting differ.
        int expectedYears = kToday.year() - 2000;
        QCOMPARE(cell(db, QStringLiteral("Name"), id), QStringLiteral("张三"));
        QCOMPARE(cell(db, QStringLiteral("Sex"), id), QStringLiteral("女"));
        QCOMPARE(cell(db, QStringLiteral("Hkgk"), id), QStringLiteral("否"));
        QCOMPARE(cell(db, QStringLiteral("Department"), id), QStringLiteral("总部/财务科"));
        QCOMPARE(cell(db, QStringLiteral("JobDate"), id), QStringLiteral("2000-12-31"));
        QCOMPARE(cell(db, QStringLiteral("gl"), id), QString::number(expectedYears));
        QCOMPARE(cell(db, QStringLiteral("bdwgl"), id), QStringLiteral("4"));
        QCOMPARE(cell(db, QStringLiteral("reguser"), id), QStringLiteral("管理员"));
        QCOMPARE(cell(db, QStringLiteral("regdate"), id), kToday.toString(Qt::ISODate));
        QCOMPARE(cell(db, QStringLiteral("grjl"), id), QStringLiteral("2001年参加工作\n2010年调入"));
        QCOMPARE(cell(db, QStringLiteral("P_Type"), id), QStringLiteral("jpg"));
        // Compares the size and not the pixels, since JPEG compression changes colours slightly.
        QCOMPARE(RecordStore::load(db, id).photo().image().size(), QSize(90, 120));
        QCOMPARE(cell(db, QStringLiteral("sflz"), id), QStringLiteral("0"));

        // Ready for the next person: a new number, the personal inputs empty, the rest kept.
        QCOMPARE(text(window, "IDEdt"), QStringLiteral("0002"));
        QCOMPARE(text(window, "NameEdt"), QString());
        QCOMPARE(text(window, "SexCmb"), QString());
        QCOMPARE(text(window, "DeptEdt"), QStringLiteral("总部/财务科"));
        QCOMPARE(text(window, "gonglingEdt"), QString::number(expectedYears));
        QCOMPARE(child<DateLineEdit>(window, "CJGZDate")->date(), QDate(2000, 12, 31));
        QVERIFY(!child<PhotoBox>(window, "Image1")->hasImage());
    }

    // Qt Test runs the slot of the same name without "_data" once for each row. An empty focus
    // means that the row makes no claim about where the focus ends up. The last row is a
    // successful save, which shows that the refusals come from the input and not from the setup.
    void registration_refusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no number") << QString() << QStringLiteral("张三") << QStringLiteral("0")
                                   << QStringLiteral("请填写编号！") << QStringLiteral("提醒")
                                   << QStringLiteral("IDEdt");
        QTest::newRow("quote") << QStringLiteral("A'1") << QStringLiteral("张三") << QStringLiteral("0")
                               << QStringLiteral("编号中不能出现引号！") << QStringLiteral("提示")
                               << QStringLiteral("IDEdt");
        // The name consists of two spaces, so a name of blanks has to count as missing.
        QTest::newRow("no name") << QStringLiteral("0100") << QStringLiteral("  ") << QStringLiteral("0")
                                 << QStringLiteral("请填写姓名！") << QStringLiteral("提醒")
                                 << QStringLiteral("NameEdt");
        // 0001 belongs to a current employee and 0009, further down, to a resigned one. Both are
        // refused, but with different texts: the second names the person who holds the number.
        QTest::newRow("current number") << QStringLiteral("0001") << QStringLiteral("张三") << QStringLiteral("0")
                                        << QStringLiteral("编号重复，请检查！") << QStringLiteral("编号重复")
                                        << QStringLiteral("IDEdt");
        QTest::newRow("years not whole") << QStringLiteral("0100") << QStringLiteral("张三") << QStringLiteral("1.5")
                                         << QStringLiteral("工龄：“1.5”不是有效的整数。") << QStringLiteral("错误")
                                         << QString();
        QTest::newRow("resigned number") << QStringLiteral("0009") << QStringLiteral("张三") << QStringLiteral("0")
                                         << QStringLiteral("该编号已被离职人员“离职”使用，请换一个编号。")
                                         << QStringLiteral("编号重复") << QStringLiteral("IDEdt");
        QTest::newRow("free number") << QStringLiteral("0010") << QStringLiteral("张三") << QStringLiteral("0")
                                     << QStringLiteral("保存成功！") << QStringLiteral("提示") << QString();
    }

    void registration_refusals()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, years);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, focus);
        TestProgramFolder folder;
        addPerson(folder.db(), QStringLiteral("0001"), QStringLiteral("在职"));
        addPerson(folder.db(), QStringLiteral("0009"), QStringLiteral("离职"), 1);
        int before = RecordStore::currentCount(folder.db());
        ScriptedMessages messages;
        TfrmBaseAdd window({});
        // The window must really be active here, because QApplication::focusWidget() returns null
        // while no window of the program has the focus.
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Overwrites whatever number the form has proposed, so the row's own number is the one
        // being judged.
        type(window, "IDEdt", number);
        type(window, "NameEdt", name);
        type(window, "gonglingEdt", years);
        click(window, "AddBtn");
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.shown().last().caption, caption);
        // The expected message also decides the expected count: only the success text may go with
        // one more current record, and a refusal must leave the count as it was.
        bool saved = message == QStringLiteral("保存成功！");
        QCOMPARE(RecordStore::currentCount(folder.db()), before + (saved ? 1 : 0));
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(window, qPrintable(focus)));
    }

    void renamed_captions_label_the_inputs_and_tabs()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The captions are changed before the window is built. A row with sg=0 has its zd_name
        // shown, while the row with sg=1 keeps the built-in caption, which is why the name given
        // to Literacy must not appear below.
        db.execute(QStringLiteral("update zdsz set zd_name='民族成分', sg=0 where zd='Nation'"));
        db.execute(QStringLiteral("update zdsz set zd_name='不用的名字', sg=1 where zd='Literacy'"));
        db.execute(QStringLiteral("update zdsz set zd_name='履历', sg=0 where zd='grjl'"));
        TfrmBaseAdd window({});
        // Finds a caption through the label's buddy, so the test also proves that the label
        // belongs to the right input. An input without a label gives an empty text, which fails
        // the comparison.
        auto labelOf = [&window](const char* input) {
            for (QLabel* label : window.findChildren<QLabel*>()) {
                if (label->buddy() == child<QWidget>(window, input))
                    return label->text();
            }
            return QString();
        };
        QCOMPARE(labelOf("NationCmb"), QStringLiteral("民族成分"));
        QCOMPARE(labelOf("WHCDCmb"), QStringLiteral("文化程度"));
        QCOMPARE(labelOf("DeptEdt"), QStringLiteral("部门"));
        auto* tabs = child<QTabWidget>(window, "PageControl1");
        // The memo tabs take their captions from the same table: grjl was renamed above, while the
        // second tab was left alone and keeps its own title.
        QCOMPARE(tabs->tabText(0), QStringLiteral("履历"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("家庭成员"));
    }

    void camera_picture_reaches_the_record_as_jpeg()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        DialogScript dialogs;
        // Handed to the camera window by the dialog script when BtnCamra opens it. No part is cut
        // out, so the whole 640x480 picture is expected in the record.
        dialogs.picture = testPicture(640, 480);
        TfrmBaseAdd window({});
        type(window, "IDEdt", QStringLiteral("0300"));
        type(window, "NameEdt", QStringLiteral("王五"));
        click(window, "BtnCamra");
        click(window, "AddBtn");
        qint64 id = RecordStore::findCurrent(folder.db(), QStringLiteral("0300")).value_or(0);
        QCOMPARE(cell(folder.db(), QStringLiteral("P_Type"), id), QStringLiteral("jpg"));
        QCOMPARE(RecordStore::load(folder.db(), id).photo().image().size(), QSize(640, 480));
        // No temporary bitmap may be left behind in the picture folder once the record is saved.
        QVERIFY(!QFile::exists(QDir(folder.context().folder().pictureFolder()).filePath(QStringLiteral("pztemp.bmp"))));
    }

    // Uses the camera window on its own, without a database. It goes through the refusals first,
    // then a cut, then clearing and saving, and each step builds on the state the one before it
    // left.
    void camera_without_device_cuts_at_the_picture_scale()
    {
        ScriptedMessages messages;
        Tfrmbase_add_pz camera;
        // The test expects a machine without a camera, so the device list has to be empty.
        QCOMPARE(child<QComboBox>(camera, "Cmbspsb")->count(), 0);
        click(camera, "BtnPaiZhao"); // no camera: nothing happens
        click(camera, "BtnJieQu");
        QCOMPARE(messages.lastText(), QStringLiteral("还没有采集有照片，无法截取！"));
        click(camera, "BtnSave");
        QCOMPARE(messages.lastText(), QStringLiteral("还没有采集照片！"));

        QImage picture = testPicture(640, 480);
        camera.setStillPicture(picture);
        auto* frame = child<QWidget>(camera, "shp1");
        // The window is not shown in this test, so isVisible() would be false whatever the frame's
        // own state. isHidden() tells whether the frame itself was hidden.
        QVERIFY(!frame->isHidden());
        // The press starts inside the frame, and the positions are relative to it. The move goes
        // far beyond the picture on purpose, to reach the limit at the corner.
        QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(frame, QPoint(1000, 1000));
        QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(1000, 1000));
        // Dragged past the corner, the frame stops at the picture's edge: 320x240 shows
        // 640x480, so the cut is the 360x440 bottom-right part.
        QCOMPARE(camera.cutRect(), QRect(280, 40, 360, 440));
        click(camera, "BtnJieQu");
        QImage cut = child<PhotoBox>(camera, "img2")->image();
        QCOMPARE(cut.size(), QSize(360, 440));
        // The colours depend on position, so equal pixels prove that the cut was taken from the
        // full-size picture at the scaled offset. On screen the frame is 180x220 at (140, 20), and
        // the factor 2 gives (280, 40).
        QCOMPARE(cut.pixel(0, 0), picture.pixel(280, 40));

        // After a cut has been cleared, saving is refused with a different text than before any
        // picture was taken, and no result is kept. Setting a new picture ends that state, and
        // saving then takes the whole picture.
        click(camera, "BtnClear");
        click(camera, "BtnSave");
        QCOMPARE(messages.lastText(), QStringLiteral("还没有截取有照片！"));
        QVERIFY(!camera.result());
        camera.setStillPicture(picture);
        click(camera, "BtnSave");
        QCOMPARE(camera.result().value_or(QImage()).size(), QSize(640, 480));
    }

    void editing_walks_the_list_and_saves_a_changed_record_on_leaving()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        // The list order differs from the order of the numbers, so the walk below proves that the
        // window follows the ids it was given and does not sort them.
        QList<qint64> ids = { addPerson(db, QStringLiteral("0003"), QStringLiteral("丙")),
            addPerson(db, QStringLiteral("0001"), QStringLiteral("甲")),
            addPerson(db, QStringLiteral("0002"), QStringLiteral("乙")) };
        ScriptedMessages messages;
        TfrmBaseedit window(ids, 0);
        QCOMPARE(text(window, "NameEdt"), QStringLiteral("丙"));
        QCOMPARE(text(window, "gonglingEdt"), QStringLiteral("3"));
        // This change is not saved explicitly. Moving on with ToolButton5 has to store it before
        // the next person is shown.
        type(window, "EmailEdt", QStringLiteral("bing@example.cn"));
        click(window, "ToolButton5");
        QCOMPARE(cell(db, QStringLiteral("Email"), ids[0]), QStringLiteral("bing@example.cn"));
        QCOMPARE(text(window, "NameEdt"), QStringLiteral("甲"));
        // Jumps to the last entry, where ToolButton5 can only report the end of the list.
        // ToolButton1 and ToolButton4 do the same at the other end: back to the first, then a
        // message.
        click(window, "ToolButton6");
        QCOMPARE(text(window, "NameEdt"), QStringLiteral("乙"));
        click(window, "ToolButton5");
        QCOMPARE(messages.lastText(), QStringLiteral("已经到最后一条记录了！"));
        click(window, "ToolButton1");
        QCOMPARE(text(window, "NameEdt"), QStringLiteral("丙"));
        click(window, "ToolButton4");
        QCOMPARE(messages.lastText(), QStringLiteral("已经到第一条记录了！"));
        QCOMPARE(text(window, "EmailEdt"), QStringLiteral("bing@example.cn"));
        // Stays true after further moves that changed nothing, so a caller can ask once, when the
        // window is done.
        QVERIFY(window.savedAny());
        // Dates the record does not have stay empty rather than becoming a made-up date.
        QVERIFY(cell(db, QStringLiteral("BirthDate"), ids[0]).isEmpty());
    }

    void editing_move_whose_save_fails_stays_on_the_record()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        QList<qint64> ids = { addPerson(db, QStringLiteral("0001"), QStringLiteral("甲")),
            addPerson(db, QStringLiteral("0002"), QStringLiteral("乙")) };
        ScriptedMessages messages;
        TfrmBaseedit window(ids, 0);
        // 0002 already belongs to the second person, so the save that comes with the move must be
        // refused.
        type(window, "IDEdt", QStringLiteral("0002"));
        click(window, "ToolButton5");
        QCOMPARE(messages.lastText(), QStringLiteral("编号重复，请检查！"));
        // A refused save must not lose anything: the window stays on the same person with the
        // typed number still in the field, while the row in the database keeps 0001.
        QCOMPARE(window.currentIndex(), 0);
        QCOMPARE(text(window, "IDEdt"), QStringLiteral("0002"));
        QCOMPARE(cell(db, QStringLiteral("BID"), ids[0]), QStringLiteral("0001"));
        QVERIFY(!window.savedAny());
    }

    void editing_renumbers_the_linked_rows_and_closes()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        addPerson(db, QStringLiteral("0005"), QStringLiteral("已离职"), 1);
        // One row in each of two tables refers to the person by number. After the renumbering
        // below, the row in ldht follows to 0006 while the one in lzda keeps 0001.
        db.execute(QStringLiteral("insert into ldht (BID) values ('0001')"));
        db.execute(QStringLiteral("insert into lzda (BID) values ('0001')"));
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        // A resigned employee's number stays his: the two people's rows would mix.
        type(window, "IDEdt", QStringLiteral("0005"));
        click(window, "SaveBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("该编号已被离职人员“已离职”使用，请换一个编号。"));
        // Rejected is also the value a QDialog has before it is closed, so this shows that the
        // refused save did not accept the window.
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(db.scalar(QStringLiteral("select BID from ldht")).toString(), QStringLiteral("0001"));
        type(window, "IDEdt", QStringLiteral("0006"));
        click(window, "SaveBtn");
        QCOMPARE(messages.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(cell(db, QStringLiteral("BID"), id), QStringLiteral("0006"));
        QCOMPARE(db.scalar(QStringLiteral("select BID from ldht")).toString(), QStringLiteral("0006"));
        QCOMPARE(db.scalar(QStringLiteral("select BID from lzda")).toString(), QStringLiteral("0001"));
    }

    void editing_shows_an_older_bitmap_photo_and_saves_it_as_jpeg()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        QByteArray bitmap;
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        testPicture(50, 60).save(&buffer, "BMP");
        qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        // Writes the bitmap straight into the row, because setting the photo through the program's
        // own classes would store it as JPEG.
        db.execute(QStringLiteral("update baseinfo set Photo=?, P_Type='bmp' where id=?"), { bitmap, id });
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        QCOMPARE(child<PhotoBox>(window, "Image1")->image().size(), QSize(50, 60));
        // Nothing was edited, so pressing save is enough to convert the photo. The bytes FF D8
        // checked below are how a JPEG stream begins, which proves that the data changed and not
        // just the type column.
        click(window, "SaveBtn");
        QCOMPARE(cell(db, QStringLiteral("P_Type"), id), QStringLiteral("jpg"));
        QVERIFY(db.scalar(QStringLiteral("select Photo from baseinfo where id=?"), { id })
                    .toByteArray()
                    .startsWith("\xFF\xD8"));
    }

    void record_card_prints_name_and_photo()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("欧阳明月"));
        PersonnelRecord person = RecordStore::load(db, id);
        person.setPhoto(Photo::fromImage(testPicture(120, 160)));
        // The last argument is the number the record is stored under, unchanged here.
        RecordStore::update(db, person, QStringLiteral("0001"));
        QString pdf = QDir(folder.path()).filePath(QStringLiteral("card.pdf"));
        int previews = 0;
        // Exports the card while the preview is open and then closes it. The lambda refers to
        // local variables, so it is removed again right after the click.
        DialogRunner::setHandler([&](QDialog& dialog) {
            if (auto* preview = qobject_cast<ReportPreviewDialog*>(&dialog)) {
                preview->exportPdf(pdf);
                ++previews;
            }
            return int(QDialog::Rejected);
        });
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        click(window, "printBtn");
        DialogRunner::setHandler(nullptr);
        QCOMPARE(previews, 1);

        QVERIFY(pdfText(pdf, PdfLayout::Reading).contains(QStringLiteral("欧阳明月")));
        QProcess images;
        // Needs the pdfimages tool on the search path. If it cannot be started, waitForFinished
        // returns false and the test fails here.
        images.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
        QVERIFY(images.waitForFinished(30000));
        // A header of two lines, then one line per picture.
        QVERIFY(QString::fromUtf8(images.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).size() >= 3);
    }

    void card_commands_refuse_without_template_or_right_data()
    {
        QTest::addColumn<bool>("templatePresent");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QString missing = QStringLiteral("找不到报表文件“baseinfo.rmf”，重新安装软件可能会解决问题。");
        QTest::newRow("preview, no template") << false << QStringLiteral("printBtn") << missing;
        QTest::newRow("design, no template") << false << QStringLiteral("RepostEditBtn") << missing;
        QTest::newRow("design, no right")
            << true << QStringLiteral("RepostEditBtn") << QStringLiteral("对不起，您没有这个权限！");
    }

    void card_commands_refuse_without_template_or_right()
    {
        QFETCH(bool, templatePresent);
        QFETCH(QString, button);
        QFETCH(QString, message);
        TestProgramFolder folder;
        qint64 id = addPerson(folder.db(), QStringLiteral("0001"), QStringLiteral("甲"));
        if (!templatePresent)
            QFile::remove(folder.context().folder().reportFile(QStringLiteral("baseinfo.rmf")));
        // The right is taken away in every row, including those without a template. The second row
        // still expects the message about the missing file, so the template is checked before the
        // right.
        folder.db().execute(QStringLiteral("update operator set modify_edit_report=0"));
        int dialogs = 0;
        // Counts any dialog that opens. Zero at the end proves that a refused command stops before
        // its preview or designer appears.
        DialogRunner::setHandler([&dialogs](QDialog&) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        ScriptedMessages messages;
        TfrmBaseedit window({ id }, 0);
        click(window, qPrintable(button));
        DialogRunner::setHandler(nullptr);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(dialogs, 0);
    }

    void recalculation_asks_first_and_reports()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        qint64 id = addPerson(db, QStringLiteral("0001"), QStringLiteral("甲"));
        // Set directly in the table, so gl still holds the old 3 until the recalculation is
        // confirmed.
        db.execute(QStringLiteral("update baseinfo set JobDate='2001-03-01' where id=?"), { id });
        ScriptedMessages messages;
        // The answer has to be queued before the call, since the question is asked inside it.
        // After a no, the function returns false and the row stays as it was.
        messages.answerNext(false);
        QVERIFY(!recalculateYearsOfService(nullptr));
        QCOMPARE(cell(db, QStringLiteral("gl"), id), QStringLiteral("3"));
        messages.answerNext(true);
        QVERIFY(recalculateYearsOfService(nullptr));
        QCOMPARE(messages.lastText(), QStringLiteral("已重新计算了各人员的工龄！"));
        // 2024 - 2001 = 23 replaces the stored 3, while bdwgl keeps its 2.
        QCOMPARE(cell(db, QStringLiteral("gl"), id), QString::number(kToday.year() - 2001));
        QCOMPARE(cell(db, QStringLiteral("bdwgl"), id), QStringLiteral("2"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(RecordWindowsTest)
#include "tst_recordwindows.moc"
