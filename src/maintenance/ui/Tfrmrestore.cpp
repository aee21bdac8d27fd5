/*
 * Runs the dialog that replaces the live database with a chosen backup. The file button fills a
 * read-only path field, and the restore button takes that path through a check that the command is
 * allowed, the search for a key that opens the file, a confirmation and the replacement itself. A
 * step that fails shows a message and leaves the dialog open; declining the confirmation returns
 * without one. Success sets the flag that restored() reports and closes the dialog as accepted.
 */
#include "maintenance/ui/Tfrmrestore.h"

#include "base/Clock.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/FileChoosers.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/DeliveredKey.h"
#include "maintenance/ui/TfrmFileKey.h"
#include "settings/AppContext.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kNotRestorable = QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！");
}

Tfrmrestore::Tfrmrestore(QWidget* parent)
    : QDialog(parent)
    , m_pathEdit(new QLineEdit(this))
    , m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Tfrmrestore"));
    setWindowTitle(QStringLiteral("数据恢复"));
    auto* label = new QLabel(QStringLiteral("请选择一个要恢复的数据库文件："), this);
    label->setBuddy(m_pathEdit);
    auto* warning = new QLabel(QStringLiteral("数据恢复是不可逆的，请谨慎操作！！"), this);
    warning->setObjectName(QStringLiteral("WarningLbl"));
    warning->setStyleSheet(QStringLiteral("color: red;"));
    m_pathEdit->setObjectName(QStringLiteral("RestorePathEdt"));
    // Nothing can be typed here; the path arrives through FileBtnClick().
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setMinimumWidth(360);
    auto* fileButton = new QToolButton(this);
    fileButton->setObjectName(QStringLiteral("FileBtn"));
    fileButton->setText(QStringLiteral("..."));
    fileButton->setToolTip(QStringLiteral("选择备份数据存放位置"));
    AccessibleNames::setCompanion(fileButton, m_pathEdit, QStringLiteral("选择文件"));
    auto* restoreButton = new QPushButton(QStringLiteral("恢复(&R)"), this);
    restoreButton->setObjectName(QStringLiteral("RestoreBtn"));
    auto* cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancelButton->setObjectName(QStringLiteral("CancelBtn"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // Percent, the unit in which the callback in replaceLive() gets its progress.
    m_progress->setRange(0, 100);
    m_progress->hide();

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(fileButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restoreButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(pathRow);
    layout->addWidget(warning);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(fileButton, &QToolButton::clicked, this, &Tfrmrestore::FileBtnClick);
    connect(restoreButton, &QPushButton::clicked, this, &Tfrmrestore::RestoreBtnClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    EntryKeys::install(this, EntryKeys::EscapeOnly);
}

bool Tfrmrestore::restored() const
{
    return m_restored;
}

void Tfrmrestore::FileBtnClick()
{
    QString chosen
        = FileChoosers::chooseFile(this, app().folder().defaultBackupFolder(), QStringLiteral("数据库文件(*.mdb)"));
    // An empty result leaves the earlier choice in the field.
    if (!chosen.isEmpty())
        m_pathEdit->setText(chosen);
}

void Tfrmrestore::RestoreBtnClick()
{
    // Checked before anything else, so a refused user is neither asked for a key nor shown the
    // confirmation.
    try {
        app().db().services().requireFileCommand(FileCommand::Restore);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    QString file = m_pathEdit->text().trimmed();
    if (file.isEmpty()) {
        Messages::warning(this, QStringLiteral("选择要恢复的备份数据文件！"), QStringLiteral("提示"));
        m_pathEdit->setFocus();
        return;
    }
    // The name is judged first, so a file with an unsuitable name is not tried with keys and
    // brings up no key prompt. An unsuitable name, a cancelled prompt and a key that does not fit
    // all end as an empty key and share the message below.
    QString key = DatabaseRestore::hasRestorableName(file) ? fileKey(file) : QString();
    if (key.isEmpty()) {
        Messages::error(this, kNotRestorable, QStringLiteral("提示"));
        m_pathEdit->setFocus();
        return;
    }
    // Asked only once a key is known, so nobody confirms a restore that could not begin.
    if (!Messages::question(this, QStringLiteral("恢复数据将导致现在的数据文件被覆盖，确认吗？")))
        return;
    if (!replaceLive(file, key))
        return;
    // Set only after the replacement has succeeded; on each earlier return it keeps its value.
    m_restored = true;
    // This is the key the backup was opened with, so the notice concerns the backup file that
    // stays on disk, not the restored database.
    if (DeliveredKey::is(key))
        Messages::information(this,
            QStringLiteral(
                "所选备份使用的是旧版程序随附的公开密钥，任何人都能打开它。恢复时已改用本档案自己的密钥保存；"
                "原来的备份文件“%1”仍然可以被打开，不再需要时请删除。")
                .arg(QFileInfo(file).fileName()));
    Messages::information(this, QStringLiteral("数据恢复成功！请重新登陆软件。。。"));
    accept();
}

// Gathers the keys that can be had without asking and tries them together; the user is asked only
// when none fits and the file may be encrypted.
QString Tfrmrestore::fileKey(const QString& file)
{
    QStringList keys { app().db().key() };
    try {
        // The list grows only after the read has succeeded, so an exception leaves just the live
        // key in it.
        keys += ArchiveKeyStore(app().folder().settingsFile()).read().all();
    } catch (const std::exception&) {
        // The live connection's key is enough for the archive's own backups.
    }
    // A backup of an earlier version may still be on the key it delivered: restored, it is
    // moved to the archive's key.
    keys << DeliveredKey::value();
    // A server's download brings its own key file: read it rather than have it typed.
    const QString beside = DatabaseRestore::keyBeside(file);
    if (!beside.isEmpty())
        keys += ArchiveKey::candidates(beside);
    // Keeps the first of equal keys and the order of the rest: A, B, A becomes A, B.
    keys.removeDuplicates();
    {
        // The block ends the busy cursor before askedKey() opens its window.
        BusyCursor busy;
        QString key = DatabaseRestore::keyOf(file, keys, app().folder().databaseFile());
        // An empty key is also returned here when the file cannot be encrypted, since typing a key
        // would not help.
        if (!key.isEmpty() || !DatabaseRestore::mayBeEncrypted(file))
            return key;
    }
    return askedKey(file);
}

// Gives the user one attempt. Cancelling and a key that does not fit both return an empty string;
// the typed text may stand for several candidate keys, which are tried together.
QString Tfrmrestore::askedKey(const QString& file)
{
    TfrmFileKey window(TfrmFileKey::backupPrompt(file), this);
    if (DialogRunner::run(window) != QDialog::Accepted)
        return {};
    BusyCursor busy;
    return DatabaseRestore::keyOf(file, ArchiveKey::candidates(window.typedKey()), app().folder().databaseFile());
}

bool Tfrmrestore::replaceLive(const QString& file, const QString& key)
{
    // Carries the error text out of the block, so the busy cursor has ended before the message box
    // opens.
    QString failure;
    {
        BusyCursor busy;
        m_progress->setValue(0);
        m_progress->show();
        try {
            DatabaseRestore::replaceLive(
                app(), file,
                [this](int percent) {
                    m_progress->setValue(percent);
                    // The replacement runs on this thread, so the bar repaints only if events are
                    // processed here. User input is held back, or a second click on a button could
                    // start another action halfway through.
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    return true;
                },
                Clock::now(), key);
        } catch (const DbError& error) {
            failure = error.message();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    if (failure.isEmpty())
        return true;
    // The dialog stays open after a failure, so the bar goes back to its hidden state for the next
    // attempt.
    m_progress->hide();
    Messages::error(this, failure);
    return false;
}
