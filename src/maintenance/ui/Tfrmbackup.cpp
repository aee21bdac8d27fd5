/*
 * Lets the user choose a folder and writes a backup of the open archive into it. BackupBtnClick
 * leads the work: it checks that the archive can be copied as a file, checks the folder, asks for
 * confirmation, remembers the folder and calls writeBackup. The copy runs on the window's own
 * thread and reports its progress through a callback that also keeps the window painted. The
 * dialog closes itself only after a successful backup.
 */
#include "maintenance/ui/Tfrmbackup.h"

#include "base/Clock.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/FileChoosers.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "history/ChangeCheckpoint.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/DatabaseBackup.h"
#include "settings/AppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmbackup::Tfrmbackup(QWidget* parent)
    : QDialog(parent)
    , m_pathEdit(new QLineEdit(this))
    , m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Tfrmbackup"));
    setWindowTitle(QStringLiteral("数据备份"));
    auto* label = new QLabel(QStringLiteral("备份路径："), this);
    label->setBuddy(m_pathEdit);
    m_pathEdit->setObjectName(QStringLiteral("BackPathEdt"));
    // The path changes only through the folder chooser, so whatever is shown came from the
    // settings or from a chosen folder.
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setMinimumWidth(360);
    auto* pathButton = new QToolButton(this);
    pathButton->setObjectName(QStringLiteral("PathBtn"));
    pathButton->setText(QStringLiteral("..."));
    pathButton->setToolTip(QStringLiteral("选择备份数据存放位置"));
    // The button's face is just three dots, so it is given a spoken name tied to the path field.
    AccessibleNames::setCompanion(pathButton, m_pathEdit, QStringLiteral("选择位置"));
    auto* backupButton = new QPushButton(QStringLiteral("备份(&S)"), this);
    backupButton->setObjectName(QStringLiteral("BackupBtn"));
    auto* cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancelButton->setObjectName(QStringLiteral("CancelBtn"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    // Stays hidden until a backup starts; writeBackup shows it.
    m_progress->hide();

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(label);
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(pathButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(backupButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(pathButton, &QToolButton::clicked, this, &Tfrmbackup::PathBtnClick);
    connect(backupButton, &QPushButton::clicked, this, &Tfrmbackup::BackupBtnClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    EntryKeys::install(this, EntryKeys::EscapeOnly);

    m_pathEdit->setText(BackupFolder::shown(app().db(), app().folder()));
}

void Tfrmbackup::PathBtnClick()
{
    // A cancelled chooser gives an empty string, and the old path is kept. The choice is not
    // stored yet: that happens when a backup is confirmed.
    QString chosen = FileChoosers::chooseFolder(this, QStringLiteral("选择备份路径"), m_pathEdit->text());
    if (!chosen.isEmpty())
        m_pathEdit->setText(BackupFolder::withSeparator(chosen));
}

// The checks run from the cheapest to the final question, and each one returns with the window
// still open so that the user can correct the path.
void Tfrmbackup::BackupBtnClick()
{
    // An archive on a server is not copied here: say so before asking for anything.
    try {
        app().db().services().requireFileCommand(FileCommand::Backup);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    QString path = m_pathEdit->text().trimmed();
    if (path.isEmpty()) {
        Messages::information(this, QStringLiteral("请选择数据备份路径！"));
        m_pathEdit->setFocus();
        return;
    }
    // A remembered folder may be gone by now, for example on a removable drive, so it is tested at
    // each backup.
    if (!QDir(path).exists()) {
        Messages::information(this, QStringLiteral("存放备份文件的目标文件夹不存在！"), QStringLiteral("请检查"));
        m_pathEdit->setFocus();
        return;
    }
    if (!Messages::question(this, QStringLiteral("确实要备份数据吗？")))
        return;
    try {
        // Stored before the copy is made, so the folder is remembered even if the backup then
        // fails. If it cannot be stored, no backup is written.
        BackupFolder::store(app().db(), path);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // The file name depends on the day as well as on the folder, so it is made at the moment of
    // the backup and not when the window opens.
    QString target = BackupFolder::targetFile(path, Clock::today());
    if (!writeBackup(target)) {
        Messages::error(this, QStringLiteral("备份失败！"), QStringLiteral("提示"));
        return;
    }
    Messages::information(this, QStringLiteral("数据已成功备份为〖") + target + QStringLiteral("〗文件！"));
    accept();
}

// Returns false for any standard exception, from the checkpoint as well as from the copy; the
// caller shows one general message for both. After a success the bar is left visible, because the
// dialog is about to close.
bool Tfrmbackup::writeBackup(const QString& target)
{
    BusyCursor busy;
    m_progress->setValue(0);
    m_progress->show();
    try {
        // Every backup carries a signed checkpoint of the history as it is copied.
        ChangeCheckpoints::beforeCopy(app().db());
        DatabaseBackup::writeTo(app().db(), target, [this](int percent) {
            m_progress->setValue(percent);
            // The copy holds the event loop, so the bar would not be repainted without this call.
            // Mouse and key input is left out, which keeps a second click on the backup button
            // from starting another copy inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Every step answers true: the window offers no way to stop a copy that has begun.
            return true;
        });
    } catch (const std::exception&) {
        // Hidden again so that a further attempt starts with a clean window.
        m_progress->hide();
        return false;
    }
    return true;
}
