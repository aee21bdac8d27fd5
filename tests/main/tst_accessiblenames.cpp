#include "base/ui/AccessibleNames.h"
#include "base/ui/DialogRunner.h"
#include "grid/ui/DataGrid.h"
#include "main/CaptionSettings.h"
#include "main/ui/TfrmMain.h"
#include "support/DemoArchive.h"
#include "support/LoggedInStart.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The controls a clerk operates. A screen reader announces each by its name, or by the label
// it points to; without either it says only "button" or "table".
bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

// Items, cells and a drop-down's own parts belong to the control, which names them.
bool hasOwnParts(QAccessible::Role role)
{
    return role == QAccessible::ComboBox || role == QAccessible::SpinBox || role == QAccessible::Table
        || role == QAccessible::Tree || role == QAccessible::List;
}

// "…" or "..." says nothing: a useful name has a letter or a digit.
bool isUseful(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString nameOfWindow(const QWidget& window)
{
    return window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className()) : window.objectName();
}

QString describe(QAccessibleInterface* control)
{
    QObject* object = control->object();
    QString name = object ? object->objectName() : QString();
    if (name.isEmpty() && object) {
        name = QString::fromLatin1(object->metaObject()->className());
        if (object->parent() && !object->parent()->objectName().isEmpty())
            name += QStringLiteral(" in ") + object->parent()->objectName();
    }
    return QStringLiteral("%1 (role 0x%2)").arg(name).arg(int(control->role()), 0, 16);
}

void collectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth = 0)
{
    if (!node || depth > 40)
        return;
    QAccessible::Role role = node->role();
    if (isInteractive(role) && !isUseful(node->text(QAccessible::Name))
        && node->relations(QAccessible::Label).isEmpty())
        unnamed << describe(node);
    if (hasOwnParts(role))
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), unnamed, depth + 1);
}

// Every interactive control of the window as assistive technology reaches it, tabs not in
// front and hidden pickers included, that has neither a useful name nor a label.
QStringList unnamedControls(QWidget* window)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
    return unnamed;
}

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !qobject_cast<QMenu*>(widget) && !widget->windowFlags().testFlag(Qt::Popup))
            windows.insert(widget);
    }
    return windows;
}

QString nameOf(QWidget* widget)
{
    QAccessibleInterface* control = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return control ? control->text(QAccessible::Name) : QStringLiteral("<no control>");
}

// The button Qt shows in a date field for its calendar.
QWidget* calendarButton(QWidget& window, const char* field)
{
    auto* date = window.findChild<QLineEdit*>(QLatin1String(field));
    return date ? date->findChild<QAbstractButton*>() : nullptr;
}

} // namespace

// Walks the program's windows as assistive technology sees them and fails on any control a
// screen reader could not name. Each row is the way to one window: a command of the main
// window (its id, as in the menus), then the object names of the buttons (or actions) pressed
// in each window that opens, e.g. "hetong/AddBtn/SearchBtn" for the employee picker of the
// contract entry dialog. The last window reached is walked; "" is the main window itself.
// A new window is covered by one more row in windows_data(): its command's id for a menu
// command, or "<command>/<button>" for a window opened from another. A row fails when a step
// opens nothing (the message shown is in the failure) or the window has an unnamed control.
class AccessibleNamesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<TfrmMain> m_main;

    // Presses the step's button or action in the window; false when it has none.
    static bool press(QWidget* window, const QString& step)
    {
        if (auto* button = window->findChild<QAbstractButton*>(step)) {
            button->click();
            return true;
        }
        if (auto* action = window->findChild<QAction*>(step)) {
            action->trigger();
            return true;
        }
        return false;
    }

    // One walk along a row's path: the windows reached and what the last one lacks.
    struct Walk {
        QStringList steps;
        int next = 1; // the step to press next
        QStringList reached; // object names of the windows opened on the way
        QStringList problems;
        bool walked = false;
        std::function<void(QWidget&)> visit;

        void check(QWidget* window)
        {
            if (visit)
                visit(*window);
            else
                problems << unnamedControls(window);
            walked = true;
        }
        // Presses the next step in the window, or walks it when the path ends there.
        void arrive(QWidget* window)
        {
            if (next == steps.size()) {
                check(window);
                return;
            }
            const QString& step = steps[next++];
            if (!press(window, step))
                problems << QStringLiteral("no control %1 in %2").arg(step, nameOfWindow(*window));
        }
    };

    // A modal window arrives through the runner; a modeless one shows beside the others.
    Walk walk(const QString& path, std::function<void(QWidget&)> visit = {})
    {
        Walk walk;
        walk.steps = path.split(QLatin1Char('/'));
        walk.visit = std::move(visit);
        QSet<QWidget*> before = shownWindows();
        DialogRunner::setHandler([&walk](QDialog& dialog) {
            walk.reached << nameOfWindow(dialog);
            dialog.show();
            QTest::qWait(10);
            walk.arrive(&dialog);
            dialog.hide();
            return int(QDialog::Rejected);
        });
        if (!walk.steps.first().isEmpty())
            m_main->runCommand(walk.steps.first());
        // A window that shows itself, or (for the command alone) what it shows in the main window.
        while (!walk.walked && walk.problems.isEmpty()) {
            QSet<QWidget*> opened = shownWindows() - before;
            if (opened.isEmpty() && (walk.next > 1 || !walk.reached.isEmpty()))
                break;
            QWidget* window = opened.isEmpty() ? m_main.get() : *opened.begin();
            before += opened;
            if (!opened.isEmpty())
                walk.reached << nameOfWindow(*window);
            walk.arrive(window);
        }
        DialogRunner::setHandler(nullptr);
        for (QWidget* window : shownWindows() - QSet<QWidget*> { m_main.get() })
            window->close();
        return walk;
    }

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        DemoArchive::fill(m_folder->db());
        m_main = std::make_unique<TfrmMain>(loggedIn());
        m_main->resize(1180, 720);
        m_main->show();
        QTRY_VERIFY(m_main->startupDone());
    }

    void cleanupTestCase()
    {
        m_main.reset();
        m_folder.reset();
    }

    void windows_data()
    {
        QTest::addColumn<QString>("path");
        const char* const paths[] = {
            "",
            "modifypass",
            "addordeloper",
            "quanxianset",
            "infoset",
            "zidingyiset",
            "zidingyiset/EditBtn",
            "qitaset",
            "nationset",
            "nationset/AddBtn",
            "nationset/EditBtn",
            "depaset",
            "depaset/AddBtn",
            "addnew",
            "addnew/BtnSelectDept",
            "addnew/BtnCamra",
            "modify",
            "modify/printBtn",
            "modify/RepostEditBtn",
            "modify/BtnBigPic",
            "modify/HistoryBtn",
            "searchinfo",
            "searchinfo/GaojiBtn",
            "export",
            "fromexcel",
            "print_all",
            "hetong",
            "hetong/AddBtn",
            "hetong/AddBtn/SearchBtn",
            "hetong/AddBtn/SearchBtn/SearchBtn",
            "hetong/EditBtn",
            "hetong/SearchBtn",
            "hetong/PrintBtn",
            "hetong/PrintEditBtn",
            "pexun",
            "pexun/AddBtn",
            "pexun/SearchBtn",
            "zhengjian",
            "zhengjian/AddBtn",
            "zhengjian/SearchBtn",
            "gangwei",
            "gangwei/AddBtn",
            "gangwei/SearchBtn",
            "gongzi",
            "gongzi/AddBtn",
            "gongzi/EditBtn",
            "gongzi/SearchBtn",
            "gongshang",
            "gongshang/AddBtn",
            "gongshang/SearchBtn",
            "qingjia",
            "qingjia/QingJiaBtn",
            "qingjia/EditBtn",
            "qingjia/SearchBtn",
            "dangfei",
            "dangfei/AddBtn",
            "dangfei/SearchBtn",
            "diaodong",
            "diaodong/BtnSelectDept",
            "diaodongsearch",
            "diaodongsearch/SearchBtn",
            "lizhi",
            "lizhisearch",
            "lizhisearch/SearchBtn",
            "lizhihistory",
            "lizhihistory/SearchBtn",
            "fuzhi",
            "fuzhi/BtnSelectDept",
            "fuzhisearch",
            "fuzhisearch/SearchBtn",
            "depatong",
            "databuckup",
            "datarestore",
            "tongxunlu",
            "tongxunlu/AddBtn",
            "tongxunlu/EditBtn",
            "tongxunlu/SearchBtn",
            "richangjishi",
            "richangjishi/AddBtn",
            "richangjishi/EditBtn",
            "richangjishi/SearchBtn",
            "postcode",
            "postcode/AddBtn",
            "postcode/EditBtn",
            "idlookup",
            "calendar",
            "about",
            "grid_set",
            "grid_find",
            "birthalert",
            "birthalert/SetBtn",
            "tuixiu",
            "biangeng",
            "joinserver",
        };
        // The backup and restore windows work on the archive file: a server archive opens neither
        // (tst_serverfileonly), so they are walked on the file alone.
        const QStringList fileOnly { QStringLiteral("databuckup"), QStringLiteral("datarestore") };
        for (const char* path : paths)
            if (!TestServer::enabled() || !fileOnly.contains(QString::fromLatin1(path)))
                QTest::newRow(*path ? path : "main window") << QString::fromLatin1(path);
    }

    void windows()
    {
        QFETCH(QString, path);
        ScriptedMessages messages;
        for (int i = 0; i < 20; ++i)
            messages.answerNext(false); // nothing is changed on the way
        m_main->grid()->view()->selectRow(1);
        Walk done = walk(path);
        QVERIFY2(done.walked || !done.problems.isEmpty(),
            qPrintable(path + " opened no further window: " + messages.lastText()));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(path + ": " + messages.lastText()));
        QVERIFY2(done.problems.isEmpty(),
            qPrintable(QStringLiteral("unnamed in %1: %2")
                           .arg(done.reached.value(done.reached.size() - 1, QStringLiteral("TfrmMain")),
                               done.problems.join(QLatin1String("; ")))));
    }

    void entry_dialogs_name_the_number_and_its_picker_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* path : { "hetong/AddBtn", "pexun/AddBtn", "zhengjian/AddBtn", "gangwei/AddBtn",
                 "gongzi/AddBtn", "gongshang/AddBtn", "qingjia/QingJiaBtn", "dangfei/AddBtn" })
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void entry_dialogs_name_the_number_and_its_picker()
    {
        QFETCH(QString, path);
        ScriptedMessages messages;
        QString number;
        QString picker;
        walk(path, [&](QWidget& dialog) {
            number = nameOf(dialog.findChild<QWidget*>(QStringLiteral("IDEdt")));
            picker = nameOf(dialog.findChild<QWidget*>(QStringLiteral("SearchBtn")));
        });
        QCOMPARE(number, QStringLiteral("编号"));
        QCOMPARE(picker, QStringLiteral("编号 查询"));
    }

    // A clerk who renamed a field hears the new name on its field and on the buttons beside it.
    void names_follow_the_custom_captions()
    {
        CaptionSettings::rename(m_folder->db(), QStringLiteral("BirthDate"), QStringLiteral("出生年月"));
        CaptionSettings::rename(m_folder->db(), QStringLiteral("Department"), QStringLiteral("所在科室"));
        CaptionSettings::rename(m_folder->db(), QStringLiteral("grjl"), QStringLiteral("个人履历"));
        ScriptedMessages messages;
        QStringList names;
        walk(QStringLiteral("addnew"), [&](QWidget& window) {
            names << nameOf(calendarButton(window, "BirthDate")) << nameOf(window.findChild<QWidget*>("DeptEdt"))
                  << nameOf(window.findChild<QWidget*>("BtnSelectDept"))
                  << nameOf(window.findChild<QWidget*>("GRJLMemo"));
        });
        CaptionSettings::restoreDefaults(m_folder->db());
        QCOMPARE(names,
            QStringList({ QStringLiteral("出生年月 选择日期"), QStringLiteral("所在科室"),
                QStringLiteral("所在科室 选择部门"), QStringLiteral("个人履历") }));
    }
};

QTEST_MAIN(AccessibleNamesTest)
#include "tst_accessiblenames.moc"
