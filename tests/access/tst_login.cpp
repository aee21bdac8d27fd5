/*
 * Drives the login, relogin and lock-screen dialogs through their own controls and checks the
 * outcome, the messages shown and the session left behind. A test makes a TestProgramFolder,
 * installs a DialogRunner handler and calls runLogin, runRelogin or runLockScreen; the handler
 * then plays the user on the dialog it is given. What the handler sees goes into local variables,
 * which the test compares once the run function has returned. The handler is shared state: it must
 * be installed before the dialog runs, and cleanup takes it away afterwards.
 */
#include "access/OperatorAccounts.h"
#include "access/PasswordChange.h"
#include "access/Rights.h"
#include "access/ui/AccessCommands.h"
#include "access/ui/OperatorLoginDialog.h"
#include "base/ui/DialogRunner.h"
#include "db/Database.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// QTest keeps table values by their meta type, so the outcome columns below need LoginOutcome to
// have one.
Q_DECLARE_METATYPE(LoginOutcome)

namespace {

const QString kAdmin = QStringLiteral("管理员");
const QString kClerk = QStringLiteral("张三");
const QString kWrong = QStringLiteral("密码错误，请重新输入！");
const QString kTooMany = QStringLiteral("对不起，错误密码连续输入超过三次！");
const QString kLockWrong = QStringLiteral("请输入正确的登陆密码解除锁定！");

enum class Dialog { Login, Relogin };

// Finds a control by object name and widget type together, so renaming a control or changing its
// class breaks the lookup. A miss ends the whole test program through qFatal, which is why callers
// use the result without a null check.
template <class T> T* field(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s in %s", name, qPrintable(window.objectName()));
    return widget;
}

// Chooses the operator, then types the passwords one after another until the dialog
// decides; a dialog still undecided afterwards is closed with its close box.
DialogRunner::Handler typePasswords(const QString& name, const QStringList& passwords)
{
    // Captured by value: the handler runs after typePasswords has returned and its parameters may
    // be gone.
    return [name, passwords](QDialog& dialog) {
        // This cast is unchecked, so the handler fits only runLogin and runRelogin, not the lock
        // screen with its different controls.
        auto& login = static_cast<OperatorLoginDialog&>(dialog);
        field<QComboBox>(dialog, "UserCmb")->setCurrentText(name);
        for (const QString& password : passwords) {
            field<QLineEdit>(dialog, "PasswordEdt")->setText(password);
            field<QPushButton>(dialog, "SureBtn")->click();
            // The outcome stays Cancelled until the dialog decides, so any other value means the
            // remaining passwords must not be typed.
            if (login.outcome() != LoginOutcome::Cancelled)
                break;
        }
        return dialog.result();
    };
}

LoginOutcome runDialog(Dialog kind)
{
    return kind == Dialog::Login ? runLogin(nullptr) : runRelogin(nullptr);
}

// Keeps the order of showing, so one list comparison checks the number, order and wording of the
// messages.
QStringList texts(const ScriptedMessages& messages)
{
    QStringList all;
    for (const ScriptedMessages::Shown& shown : messages.shown())
        all << shown.text;
    return all;
}

// QVERIFY2 returns from this helper only: a failure is recorded, but the calling test runs on. Any
// later check there would still be executed.
void verifyNoClearPasswords(Database& db)
{
    Statement rows = db.prepare(QStringLiteral("select userpass from operator"));
    while (rows.next())
        QVERIFY2(rows.text(0).startsWith(QLatin1String("$argon2id$")), qPrintable(rows.text(0)));
}

} // namespace

// The tests build on the state a new TestProgramFolder gives: kAdmin exists with the password 123
// and is the current operator. Other operators are added by the test that needs them.
class LoginTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this after each test and each table row, failed ones included. Handlers hold
    // references to a test's local variables, so one left installed would point at variables that
    // no longer exist.
    void cleanup()
    {
        DialogRunner::setHandler(nullptr);
    }

    // Five cases for each of the two dialogs, ten rows in all. The messages column is the complete
    // list expected, so an empty list means that nothing may be shown.
    void passwords_decide_login_and_relogin_data()
    {
        QTest::addColumn<Dialog>("dialog");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<LoginOutcome>("outcome");
        QTest::addColumn<QStringList>("messages");

        const QStringList twoWrong { kWrong, kWrong };
        for (Dialog dialog : { Dialog::Login, Dialog::Relogin }) {
            QByteArray prefix = dialog == Dialog::Login ? "login: " : "relogin: ";
            QTest::newRow(prefix + "blanks around the password")
                << dialog << kAdmin << QStringList { QStringLiteral("  123 ") } << LoginOutcome::LoggedIn
                << QStringList {};
            // Blanks count inside a password though not around it: "ab c" is wrong for "abc". The
            // third try is still accepted after two wrong ones.
            QTest::newRow(prefix + "two wrong then right")
                << dialog << kClerk
                << QStringList { QStringLiteral("123"), QStringLiteral("ab c"), QStringLiteral("abc") }
                << LoginOutcome::LoggedIn << twoWrong;
            // The third wrong password brings kTooMany in place of another kWrong, and the dialog
            // ends by itself.
            QTest::newRow(prefix + "third wrong ends")
                << dialog << kAdmin << QStringList { QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("1234") }
                << LoginOutcome::Ended << QStringList { kWrong, kWrong, kTooMany };
            QTest::newRow(prefix + "another operator's password")
                << dialog << kClerk << QStringList { QStringLiteral("123") } << LoginOutcome::Cancelled
                << QStringList { kWrong };
            // The hash exists only once the test has its database, so the test function puts it
            // where the word STORED stands.
            QTest::newRow(prefix + "the stored hash itself is no password")
                << dialog << kAdmin << QStringList { QStringLiteral("STORED") } << LoginOutcome::Cancelled
                << QStringList { kWrong };
        }
    }

    void passwords_decide_login_and_relogin()
    {
        QFETCH(Dialog, dialog);
        QFETCH(QString, name);
        QFETCH(QStringList, passwords);
        QFETCH(LoginOutcome, outcome);
        QFETCH(QStringList, messages);
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        QString stored
            = folder.db().scalar(QStringLiteral("select userpass from operator where username=?"), { name }).toString();
        passwords.replaceInStrings(QStringLiteral("STORED"), stored);
        Session& session = folder.context().session();
        // The folder starts with kAdmin logged in; without this reset a login that did nothing
        // could pass the checks below. Relogin keeps the session, because a failed one has to
        // leave kAdmin in place.
        if (dialog == Dialog::Login) {
            session.CurrentOperator.clear();
            session.LoginOK = false;
        }
        // A copy, since session refers to the live object the dialog changes. It is empty for
        // login and kAdmin for relogin.
        QString before = session.CurrentOperator;
        ScriptedMessages shown;

        DialogRunner::setHandler(typePasswords(name, passwords));
        QCOMPARE(runDialog(dialog), outcome);

        QCOMPARE(texts(shown), messages);
        for (const ScriptedMessages::Shown& message : shown.shown())
            QCOMPARE(message.kind, MessageKind::Warning);
        if (!messages.isEmpty() && messages.last() == kTooMany)
            QCOMPARE(shown.shown().last().caption, QStringLiteral("提示"));
        bool loggedIn = outcome == LoginOutcome::LoggedIn;
        QCOMPARE(session.CurrentOperator, loggedIn ? name : before);
        // LoginOK was cleared above for login only, so only there does it tell what the dialog
        // did.
        if (dialog == Dialog::Login)
            QCOMPARE(session.LoginOK, loggedIn);
        verifyNoClearPasswords(folder.db());
    }

    // The two dialogs see four wrong passwords in all. A count carried over would reach three at
    // the second dialog's first try and end it with kTooMany, before 123 is typed.
    void the_wrong_password_count_starts_again_with_each_dialog()
    {
        TestProgramFolder folder;
        ScriptedMessages shown;
        const QStringList twoWrong { QStringLiteral("x"), QStringLiteral("y") };
        DialogRunner::setHandler(typePasswords(kAdmin, twoWrong));
        QCOMPARE(runLogin(nullptr), LoginOutcome::Cancelled);
        DialogRunner::setHandler(typePasswords(kAdmin, twoWrong + QStringList { QStringLiteral("123") }));
        QCOMPARE(runLogin(nullptr), LoginOutcome::LoggedIn);
        QVERIFY(!shown.contains(kTooMany));
    }

    void an_operator_deleted_meanwhile_fails_like_a_wrong_password()
    {
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        ScriptedMessages shown;
        DialogRunner::setHandler([&folder](QDialog& dialog) {
            field<QComboBox>(dialog, "UserCmb")->setCurrentText(kClerk);
            // Removed after being chosen but before the click, so the name is still selected and
            // the password typed was the right one: the dialog has to look the account up when the
            // button is pressed.
            OperatorAccounts::remove(folder.db(), kClerk);
            field<QLineEdit>(dialog, "PasswordEdt")->setText(QStringLiteral("abc"));
            field<QPushButton>(dialog, "SureBtn")->click();
            return QDialog::Rejected;
        });
        QCOMPARE(runRelogin(nullptr), LoginOutcome::Cancelled);
        QCOMPARE(texts(shown), QStringList { kWrong });
        QCOMPARE(folder.context().session().CurrentOperator, kAdmin);
    }

    void login_lists_operators_in_order_and_creates_the_work_folders()
    {
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), QStringLiteral("王五"), QStringLiteral("w"));
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        QStringList listed;
        QString chosen;
        // These flags start at the values that fail, so a handler that is not run cannot let the
        // test pass.
        bool freeText = true;
        bool hidden = false;
        DialogRunner::setHandler([&](QDialog& dialog) {
            auto* users = field<QComboBox>(dialog, "UserCmb");
            freeText = users->isEditable();
            for (int i = 0; i < users->count(); ++i)
                listed << users->itemText(i);
            chosen = users->currentText();
            hidden = field<QLineEdit>(dialog, "PasswordEdt")->echoMode() == QLineEdit::Password;
            return QDialog::Rejected;
        });
        QCOMPARE(runLogin(nullptr), LoginOutcome::Cancelled);
        QVERIFY(!freeText);
        QVERIFY(hidden);
        // The expected order is that of adding, with kAdmin there from the start. By code point
        // the three names would come out exactly reversed, so a plain string sort fails here.
        QCOMPARE(listed, (QStringList { kAdmin, QStringLiteral("王五"), kClerk }));
        QCOMPARE(chosen, kAdmin);
        // The login was cancelled, so the folders must be made without waiting for a successful
        // one.
        QVERIFY(QDir(folder.path()).exists(QStringLiteral("backup")));
        QVERIFY(QDir(folder.path()).exists(QStringLiteral("Excel")));
    }

    void a_work_folder_that_cannot_be_made_is_reported_and_the_login_goes_on()
    {
        TestProgramFolder folder;
        // A plain file takes the name Excel, so no folder of that name can be made.
        QFile blocker(QDir(folder.path()).filePath(QStringLiteral("Excel")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ScriptedMessages shown;
        DialogRunner::setHandler(typePasswords(kAdmin, { QStringLiteral("123") }));
        QCOMPARE(runLogin(nullptr), LoginOutcome::LoggedIn);
        QCOMPARE(shown.shown().size(), 1);
        QCOMPARE(shown.shown().first().kind, MessageKind::Error);
        QVERIFY(shown.lastText().contains(QStringLiteral("Excel")));
        // Failing on one folder must not keep the other from being made.
        QVERIFY(QDir(folder.path()).exists(QStringLiteral("backup")));
    }

    // The clerk is added without being given any right, so the same question turns from yes to no.
    // hasRight is passed no operator and must follow the session.
    void relogin_switches_the_rights_of_every_next_command()
    {
        TestProgramFolder folder;
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("abc"));
        QVERIFY(hasRight(QStringLiteral("likai")));
        DialogRunner::setHandler(typePasswords(kClerk, { QStringLiteral("abc") }));
        QCOMPARE(runRelogin(nullptr), LoginOutcome::LoggedIn);
        QVERIFY(!hasRight(QStringLiteral("likai")));
        QVERIFY(folder.context().session().LoginOK);
    }

    void enter_moves_to_the_password_and_confirms_escape_does_nothing_data()
    {
        QTest::addColumn<Dialog>("dialog");
        QTest::newRow("login") << Dialog::Login;
        QTest::newRow("relogin") << Dialog::Relogin;
    }

    void enter_moves_to_the_password_and_confirms_escape_does_nothing()
    {
        QFETCH(Dialog, dialog);
        TestProgramFolder folder;
        ScriptedMessages shown;
        bool stillOpenAfterEscape = false;
        DialogRunner::setHandler([&](QDialog& window) {
            window.show();
            // Keyboard focus needs an active window. Without one the handler gives up with
            // Rejected and the outcome check fails. The int casts give all the returns one type,
            // which the lambda's deduced return type requires.
            if (!QTest::qWaitForWindowActive(&window))
                return int(QDialog::Rejected);
            auto* users = field<QComboBox>(window, "UserCmb");
            auto* password = field<QLineEdit>(window, "PasswordEdt");
            users->setFocus();
            QTest::keyClick(users, Qt::Key_Return);
            if (QApplication::focusWidget() != password)
                return int(QDialog::Rejected);
            // A QDialog closes on Escape by default, so staying visible shows that this dialog
            // overrides that.
            QTest::keyClick(password, Qt::Key_Escape);
            stillOpenAfterEscape = window.isVisible();
            password->setText(QStringLiteral("123"));
            QTest::keyClick(password, Qt::Key_Return);
            return window.result();
        });
        QCOMPARE(runDialog(dialog), LoginOutcome::LoggedIn);
        QVERIFY(stillOpenAfterEscape);
        QVERIFY(shown.shown().isEmpty());
    }

    void lock_screen_retries_without_limit_and_shows_the_main_window_again()
    {
        TestProgramFolder folder;
        ScriptedMessages shown;
        QWidget mainWindow;
        mainWindow.show();
        bool hiddenWhileLocked = false;
        QString nameShown;
        bool nameEditable = true;
        DialogRunner::setHandler([&](QDialog& dialog) {
            // Has to be read while the dialog is up, because unlocking shows the main window and
            // sets LoginOK again.
            hiddenWhileLocked = !mainWindow.isVisible() && !folder.context().session().LoginOK;
            nameShown = field<QLineEdit>(dialog, "EdtUserName")->text();
            nameEditable = field<QLineEdit>(dialog, "EdtUserName")->isEnabled();
            // Five wrong passwords, two more than end a login, then the right one with blanks
            // around it. The loop does not stop early, so the right one must stay last: it adds no
            // message, which leaves the five counted below.
            for (const char* password : { "1", "12", "1234", "321", "0", " 123 " }) {
                field<QLineEdit>(dialog, "EdtPass")->setText(QLatin1String(password));
                field<QPushButton>(dialog, "SureBtn")->click();
            }
            return dialog.result();
        });
        QCOMPARE(runLockScreen(&mainWindow), LoginOutcome::LoggedIn);
        QVERIFY(hiddenWhileLocked);
        QCOMPARE(nameShown, kAdmin);
        QVERIFY(!nameEditable);
        QCOMPARE(shown.shown().size(), 5);
        for (const ScriptedMessages::Shown& message : shown.shown()) {
            QCOMPARE(message.text, kLockWrong);
            QCOMPARE(message.caption, QStringLiteral("密码错误"));
            QCOMPARE(message.kind, MessageKind::Warning);
        }
        QVERIFY(mainWindow.isVisible());
        QVERIFY(folder.context().session().Unlocked);
        QVERIFY(folder.context().session().LoginOK);
    }

    void closing_the_lock_screen_leaves_the_program_locked()
    {
        TestProgramFolder folder;
        ScriptedMessages shown;
        QWidget mainWindow;
        mainWindow.show();
        bool stillOpenAfterEscape = false;
        DialogRunner::setHandler([&](QDialog& dialog) {
            dialog.show();
            // If the window does not become active, the flag stays false and the test fails, but
            // the dialog is still closed by its button.
            if (QTest::qWaitForWindowActive(&dialog)) {
                QTest::keyClick(field<QLineEdit>(dialog, "EdtPass"), Qt::Key_Escape);
                stillOpenAfterEscape = dialog.isVisible();
            }
            field<QPushButton>(dialog, "CloseBtn")->click();
            return dialog.result();
        });
        QCOMPARE(runLockScreen(&mainWindow), LoginOutcome::Cancelled);
        QVERIFY(stillOpenAfterEscape);
        QVERIFY(!mainWindow.isVisible());
        QVERIFY(!folder.context().session().LoginOK);
        QVERIFY(!folder.context().session().Unlocked);
    }

    // An empty changeTo leaves the password as it was. " 123 " still counts as the initial
    // password because the blanks around it are dropped, so the hint stays.
    void lock_screen_hint_follows_the_initial_password_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("changeTo");
        QTest::addColumn<bool>("hint");
        QTest::newRow("administrator still on the initial password") << kAdmin << QString() << true;
        QTest::newRow("administrator after a change") << kAdmin << QStringLiteral("456") << false;
        QTest::newRow("initial password with blanks is still it") << kAdmin << QStringLiteral(" 123 ") << true;
        QTest::newRow("another operator with the initial password") << kClerk << QString() << true;
        QTest::newRow("another operator with his own password") << kClerk << QStringLiteral("abc") << false;
    }

    void lock_screen_hint_follows_the_initial_password()
    {
        QFETCH(QString, name);
        QFETCH(QString, changeTo);
        QFETCH(bool, hint);
        TestProgramFolder folder;
        // The clerk starts on the initial password too, so his rows differ only in whether it is
        // changed.
        OperatorAccounts::add(folder.db(), kClerk, QStringLiteral("123"));
        if (!changeTo.isEmpty())
            PasswordChange::apply(folder.db(), name, changeTo);
        folder.context().session().CurrentOperator = name;
        ScriptedMessages shown;
        // Starts opposite to the expected value, so the comparison fails if the handler is not
        // run.
        bool visible = !hint;
        QString text;
        DialogRunner::setHandler([&](QDialog& dialog) {
            auto* label = field<QLabel>(dialog, "LblHint");
            // The handler does not show the dialog, and isVisible is false for a child of a hidden
            // window. isVisibleTo tells whether the label would appear along with the dialog.
            visible = label->isVisibleTo(&dialog);
            text = label->text();
            return QDialog::Rejected;
        });
        runLockScreen(nullptr);
        QCOMPARE(visible, hint);
        // The hint may say that the initial password is still in use, but its text must not
        // contain that password, even in the rows where the label is hidden.
        QVERIFY(!text.contains(folder.context().settings().initialPassword));
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
