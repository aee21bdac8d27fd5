/*
 * Takes the clerk from a connection file to a switched archive in three steps: loading the file,
 * checking it with a password, and joining. The switch button is the gate between the last two. It
 * starts disabled, a successful check enables it, and loading another file or editing the password
 * disables it again. The link, the password box and the sign-in flag learnt at the check therefore
 * still belong together when the join reads them.
 */
#include "main/ui/TfrmServerJoin.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/FileChoosers.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "db/ServerConnectFailed.h"
#include "db/ServerPasswordNeeded.h"
#include "main/ServerJoin.h"
#include "settings/ProgramFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmServerJoin::TfrmServerJoin(const QString& programFolder, QWidget* parent)
    : QDialog(parent)
    , m_folder(programFolder)
    , m_file(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_remember(new QCheckBox(QStringLiteral("在这台电脑上记住口令（只有本用户可以读取）"), this))
    , m_result(new QLabel(QStringLiteral("请选择系统管理员给的连接文件，输入程序账号的口令，再按“检查连接”。"), this))
    , m_check(new QPushButton(QStringLiteral("检查连接(&T)"), this))
    , m_sure(new QPushButton(QStringLiteral("改用服务器档案(&S)"), this))
{
    setObjectName(QStringLiteral("TfrmServerJoin"));
    setWindowTitle(QStringLiteral("连接服务器档案"));
    m_file->setObjectName(QStringLiteral("FileEdt"));
    // The path is not typed here; loadFile writes it after a successful read, so the text names a
    // file that was really parsed.
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("选择(&F)…"), this);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    m_password->setObjectName(QStringLiteral("PasswordEdt"));
    m_password->setEchoMode(QLineEdit::Password);
    m_remember->setObjectName(QStringLiteral("RememberChk"));
    m_remember->setChecked(true);
    m_result->setObjectName(QStringLiteral("ResultLbl"));
    m_result->setWordWrap(true);
    m_result->setMinimumHeight(80);
    // Lets the clerk select and copy a server's error text, for instance to pass it on.
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_check->setObjectName(QStringLiteral("CheckBtn"));
    m_sure->setObjectName(QStringLiteral("SureBtn"));
    m_sure->setEnabled(false);
    // Enter after the password checks the connection; after a good check it switches.
    m_check->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout;
    auto* fileLabel = new QLabel(QStringLiteral("连接文件："), this);
    fileLabel->setBuddy(m_file);
    form->addRow(fileLabel, fileRow);
    form->addRow(QStringLiteral("程序账号口令："), m_password);
    form->addRow(QString(), m_remember);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch(1);
    buttons->addWidget(m_sure);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_result);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &TfrmServerJoin::chooseFile);
    connect(m_check, &QPushButton::clicked, this, &TfrmServerJoin::checkConnection);
    connect(m_sure, &QPushButton::clicked, this, &TfrmServerJoin::switchToServer);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A changed password must be checked again before switching.
    connect(m_password, &QLineEdit::textEdited, this, [this] {
        m_sure->setEnabled(false);
        m_check->setDefault(true);
    });
    EntryKeys::install(this, EntryKeys::EscapeOnly);
}

// A failed read clears m_loaded even if an earlier file was good. m_link may still hold that
// earlier connection, so m_loaded, not the content of m_link, decides whether checkConnection may
// go on.
bool TfrmServerJoin::loadFile(const QString& path)
{
    m_sure->setEnabled(false);
    try {
        m_link = ServerConnectionFile::read(path);
    } catch (const std::exception& error) {
        m_loaded = false;
        m_result->setText(QString::fromUtf8(error.what()));
        return false;
    }
    m_loaded = true;
    m_file->setText(QDir::toNativeSeparators(path));
    // Host and port fill %1 and %2 first. Database and user go in together in one call, so a
    // database name that itself contains "%4" is shown as it is and not replaced by the user name.
    m_result->setText(QStringLiteral("服务器 %1（端口 %2）上的档案“%3”，程序账号 %4。请输入口令，再按“检查连接”。")
                          .arg(m_link.host)
                          .arg(m_link.port)
                          .arg(m_link.database, m_link.user));
    m_password->setFocus();
    return true;
}

QString TfrmServerJoin::resultText() const
{
    return m_result->text();
}

void TfrmServerJoin::chooseFile()
{
    // An empty path means nothing was chosen; the loaded link, and a check already passed, then
    // stay as they are.
    const QString path
        = FileChoosers::chooseFile(this, QDir::homePath(), QStringLiteral("连接文件 (*.cclink);;所有文件 (*)"));
    if (!path.isEmpty())
        loadFile(path);
}

void TfrmServerJoin::checkConnection()
{
    // Closing the gate before anything else means that every way out except the successful one
    // leaves the switch button disabled, including a repeated check that fails after an earlier
    // good one.
    m_sure->setEnabled(false);
    m_check->setDefault(true);
    if (!m_loaded) {
        m_result->setText(QStringLiteral("请先选择系统管理员给的连接文件。"));
        return;
    }
    m_result->setText(QStringLiteral("正在连接服务器 %1……").arg(m_link.host));
    try {
        // Declared outside the inner block so the answer outlives BusyCursor, which ends before
        // the result is shown, and also when check throws.
        JoinedArchive archive;
        {
            // A server that does not answer takes up to the connection's time limit.
            BusyCursor busy;
            archive = ServerJoin::check(m_link, m_password->text());
        }
        // Kept for switchToServer, which hands it to the join without asking the server again.
        m_operatorSignIn = archive.operatorSignIn;
        m_result->setText(
            QStringLiteral("连接成功：%1，现有在职人员 %2 人。\n按“改用服务器档案”后，程序重新启动并打开这套档案；"
                           "本机的档案文件保持不变，随时可以改回。")
                .arg(archive.organisation)
                .arg(archive.headCount));
        m_sure->setEnabled(true);
        // Moves Enter from the check button to the switch button, so pressing it once more
        // confirms the switch.
        m_sure->setDefault(true);
        m_sure->setFocus();
    } catch (const ServerPasswordNeeded&) {
        m_result->setText(
            QStringLiteral("程序账号“%1”的口令不对，请重新输入（向系统管理员确认口令）。").arg(m_link.user));
        // With the rejected password selected, the next typing replaces it; that edit also goes
        // through the textEdited handler above.
        m_password->selectAll();
        m_password->setFocus();
    } catch (const DbError& error) {
        m_result->setText(error.message());
    }
}

// Reads the password box again instead of keeping a copy; the gate ensures its text is the one
// that passed the check. If the join throws, the dialog stays open with its entries and the button
// still enabled, so the clerk can retry. The dialog is accepted only after the join returned, so
// its caller can take acceptance as a completed switch.
void TfrmServerJoin::switchToServer()
{
    try {
        ServerJoin::join(
            ProgramFolder(m_folder), m_link, m_password->text(), m_remember->isChecked(), m_operatorSignIn);
    } catch (const std::exception& error) {
        Messages::error(this, QString::fromUtf8(error.what()));
        return;
    }
    accept();
}
