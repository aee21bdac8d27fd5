/*
 * Runs the dialog that prints a checkpoint of the history and compares the history with an earlier
 * one. Printing makes or fetches a checkpoint, lays it out through CheckpointSheet and shows a
 * preview. Both comparisons end in a ChangeProofResult that tell() shows: one starts from the
 * typed fields, the other from a backup file opened beside the archive. Database errors are caught
 * in each handler and shown there, so the dialog stays open.
 */
#include "history/ui/TfrmHistoryProof.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/FileChoosers.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "history/ChangeCheckpoint.h"
#include "history/ChangeProof.h"
#include "history/CheckpointSheet.h"
#include "maintenance/BackupFolder.h"
#include "report/ReportError.h"
#include "report/ui/ReportPreviewDialog.h"
#include "settings/AppContext.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace {

const QString kCaption = QStringLiteral("变更记录校验");

// Auto-default is switched off because a QDialog would otherwise let Enter in one of the line
// edits press a button, such as the one that prints.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A result that holds is shown as information, one that doesn't as a warning; the wording comes
// from the result itself.
void tell(QWidget* parent, const ChangeProofResult& result)
{
    if (result.holds())
        Messages::information(parent, result.message(), kCaption);
    else
        Messages::warning(parent, result.message(), kCaption);
}

} // namespace

TfrmHistoryProof::TfrmHistoryProof(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmHistoryProof"));
    setWindowTitle(QStringLiteral("变更记录校验单"));
    auto* layout = new QVBoxLayout(this);
    m_newest = new QLabel(this);
    m_newest->setObjectName(QStringLiteral("NewestLbl"));
    m_newest->setWordWrap(true);
    layout->addWidget(m_newest);
    QPushButton* print = button(this, "PrintSheetBtn", QStringLiteral("打印校验单(&P)"));
    layout->addWidget(print);

    auto* sheet = new QGroupBox(QStringLiteral("对照校验单或备份"), this);
    auto* form = new QFormLayout(sheet);
    m_count = new QLineEdit(sheet);
    m_count->setObjectName(QStringLiteral("CountEdt"));
    m_root = new QLineEdit(sheet);
    m_root->setObjectName(QStringLiteral("RootEdt"));
    m_root->setPlaceholderText(QStringLiteral("64位校验值，空格可省略；或扫描二维码"));
    m_root->setMinimumWidth(420);
    form->addRow(QStringLiteral("记录条数："), m_count);
    form->addRow(QStringLiteral("校验值："), m_root);
    auto* buttons = new QHBoxLayout;
    QPushButton* check = button(sheet, "CheckSheetBtn", QStringLiteral("对照校验单(&K)"));
    QPushButton* backup = button(sheet, "BackupBtn", QStringLiteral("对照备份文件(&B)..."));
    buttons->addWidget(check);
    buttons->addWidget(backup);
    buttons->addStretch();
    form->addRow(buttons);
    layout->addWidget(sheet);
    QPushButton* close = button(this, "CloseBtn", QStringLiteral("关闭(&C)"));
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(close);
    layout->addLayout(closing);
    connect(print, &QPushButton::clicked, this, &TfrmHistoryProof::PrintSheetBtnClick);
    connect(check, &QPushButton::clicked, this, &TfrmHistoryProof::CheckSheetBtnClick);
    connect(backup, &QPushButton::clicked, this, &TfrmHistoryProof::BackupBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes into m_newest, which has to exist by then.
    showNewest();
}

// An error goes into the label instead of a message box, since this also runs from the
// constructor, before the dialog is on screen.
void TfrmHistoryProof::showNewest()
{
    try {
        std::optional<ChangeCheckpoint> newest = ChangeCheckpoints::newest(app().db());
        m_newest->setText(newest
                ? QStringLiteral("最近的校验点：%1，共 %2 条记录。").arg(newest->at).arg(newest->entries)
                : QStringLiteral("还没有校验点：打印校验单或备份档案时生成。"));
    } catch (const DbError& error) {
        m_newest->setText(error.message());
    }
}

void TfrmHistoryProof::PrintSheetBtnClick()
{
    try {
        Database& db = app().db();
        // The message doesn't end the handler: after it, the newest checkpoint already in the
        // archive is printed.
        if (!ChangeCheckpoints::canSign(db)) {
            Messages::information(this,
                QStringLiteral("服务器上的档案由系统管理员在服务器上签发校验点（makedb --checkpoint），"
                               "本程序只打印最近签发的校验点。"),
                kCaption);
        }
        // An archive that can sign gets a new checkpoint at each printing. Otherwise the newest
        // one is taken, and there may be none.
        std::optional<ChangeCheckpoint> checkpoint
            = ChangeCheckpoints::canSign(db) ? ChangeCheckpoints::make(db) : ChangeCheckpoints::newest(db);
        // Refreshed before the early return and the preview, so the label already names a
        // checkpoint just made.
        showNewest();
        if (!checkpoint)
            return;
        const QString title = db.scalar(QStringLiteral("select Title from baseset order by id limit 1")).toString();
        // The preview is given the engine by reference. Declared after it, the preview is
        // destroyed first and the engine outlives it; keep this order.
        auto engine = std::make_unique<ReportEngine>(CheckpointSheet::engine(title, *checkpoint));
        ReportPreviewDialog preview(*engine, this);
        DialogRunner::run(preview);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    } catch (const ReportError& error) {
        Messages::error(this, error.message());
    }
}

void TfrmHistoryProof::CheckSheetBtnClick()
{
    // The root field is first read as the whole line of a QR code. If that succeeds, the count
    // typed in the other field is not looked at, as the code yields a complete checkpoint.
    std::optional<ChangeCheckpoint> checkpoint = ChangeCheckpoint::fromCode(m_root->text());
    if (!checkpoint) {
        bool number = false;
        const qint64 entries = m_count->text().trimmed().toLongLong(&number);
        // An empty or non-numeric count leaves number false and is refused, as is -1; 0 is
        // accepted.
        if (!number || entries < 0) {
            Messages::information(this, QStringLiteral("请按校验单填写记录条数！"), kCaption);
            m_count->setFocus();
            return;
        }
        std::optional<QByteArray> root = ChangeCheckpoint::parseRoot(m_root->text());
        if (!root) {
            Messages::information(this, QStringLiteral("校验值应为64位数字和字母A～F，请逐位核对！"), kCaption);
            m_root->setFocus();
            return;
        }
        // Built by hand from the two fields. The form has no field for the date, so `at` carries
        // the word for the sheet in its place.
        checkpoint = ChangeCheckpoint {};
        checkpoint->entries = entries;
        checkpoint->root = *root;
        checkpoint->at = QStringLiteral("校验单");
    }
    try {
        BusyCursor busy;
        tell(this, ChangeProof::against(app().db(), *checkpoint));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void TfrmHistoryProof::BackupBtnClick()
{
    // Stays empty when the backup folder can't be read; that must not keep the user from choosing
    // a file.
    QString start;
    try {
        start = BackupFolder::shown(app().db(), app().folder());
    } catch (const DbError&) {
        // The dialog starts wherever it likes.
    }
    const QString file = FileChoosers::chooseFile(this, start, QStringLiteral("档案备份 (*.mdb)"));
    // An empty name means that the file dialog was cancelled.
    if (!file.isEmpty())
        checkBackup(file);
}

void TfrmHistoryProof::checkBackup(const QString& file)
{
    try {
        BusyCursor busy;
        // The backup is opened with the key of the archive now open, so one kept under a different
        // key ends in the message below. Its Database lives until the end of this block, past the
        // comparison that uses it.
        std::unique_ptr<Database> backup = Database::openReadOnly(file, app().db().key());
        tell(this, ChangeProof::againstBackup(app().db(), *backup));
    } catch (const DbError& error) {
        Messages::error(this,
            QStringLiteral("无法用本档案的密钥打开备份文件“%1”：%2").arg(QFileInfo(file).fileName(), error.message()),
            kCaption);
    }
}

void openHistoryProof(QWidget* parent)
{
    TfrmHistoryProof dialog(parent);
    DialogRunner::run(dialog);
}
