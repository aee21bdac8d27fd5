/*
 * Shows where the archive's key is kept, prints its recovery sheet and changes the key. The
 * constructor builds the page and disables both commands when the archive is not a local file.
 * Printing, the reminder after login and a finished change all end in showRecoverySheet, which
 * lays out the sheet, runs the preview and then clears the "sheet due" mark in the settings file.
 * A change closes the database, rekeys, and reopens it whether the rekey worked or not; in
 * between, app().db() must not be used.
 */
#include "maintenance/ui/ArchiveKeyPage.h"
#include "maintenance/FileOnlyWork.h"

#include "access/OperatorAccounts.h"
#include "base/Clock.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "maintenance/ArchiveRekey.h"
#include "maintenance/RecoverySheet.h"
#include "report/ui/ReportPreviewDialog.h"
#include "settings/AppContext.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Messages reach the user through here for every exception type: a DbError gives its own QString
// message, anything else has its what() bytes read as UTF-8.
QString errorText(const std::exception& error)
{
    if (auto* db = dynamic_cast<const DbError*>(&error))
        return db->message();
    return QString::fromUtf8(error.what());
}

// Runs a query on the open database, so it is called inside the try of showRecoverySheet, where an
// exception becomes a message and no sheet is shown.
QString archiveTitle()
{
    return app().db().scalar(QStringLiteral("select Title from baseset limit 1")).toString();
}

} // namespace

ArchiveKeyPage::ArchiveKeyPage(QWidget* parent)
    : QWidget(parent)
    , m_place(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ArchiveKeyPage"));
    auto* placeLabel = new QLabel(QStringLiteral("密钥保存位置："), this);
    placeLabel->setBuddy(m_place);
    m_place->setObjectName(QStringLiteral("KeyPlaceEdt"));
    m_place->setReadOnly(true);
    auto* note = new QLabel(QStringLiteral("本档案和它的全部备份都用本档案自己的密钥加密。请打印密钥恢复单并妥善保管："
                                           "密钥丢失后，档案和备份都无法打开。"),
        this);
    note->setWordWrap(true);
    auto* print = new QPushButton(QStringLiteral("打印密钥恢复单"), this);
    print->setObjectName(QStringLiteral("PrintKeyBtn"));
    auto* change = new QPushButton(QStringLiteral("更换密钥"), this);
    change->setObjectName(QStringLiteral("ChangeKeyBtn"));

    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(placeLabel);
    placeRow->addWidget(m_place, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(change);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(placeRow);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(print, &QPushButton::clicked, this, &ArchiveKeyPage::PrintKeyBtnClick);
    connect(change, &QPushButton::clicked, this, &ArchiveKeyPage::ChangeKeyBtnClick);
    showPlace();
    // The key and its sheet belong to the local file, which a server archive does not use.
    if (std::optional<QString> reason
        = FileOnlyWork::unavailable(app().db(), QStringLiteral("打印密钥恢复单或更换密钥"))) {
        // The tooltip and the note both take the reason, because the standing advice to print a
        // sheet would be wrong where the buttons are disabled.
        for (QPushButton* button : { print, change }) {
            button->setEnabled(false);
            button->setToolTip(*reason);
        }
        note->setText(*reason);
    }
}

// Reads the place from the settings file on each call and keeps no copy, so calling it again after
// a change of key is enough to refresh the field.
void ArchiveKeyPage::showPlace()
{
    m_place->setText(ArchiveKeyStore::placeText(ArchiveKeyStore(app().folder().settingsFile()).place()));
}

bool ArchiveKeyPage::showRecoverySheet(QWidget* parent)
{
    std::unique_ptr<ReportEngine> engine;
    try {
        // The cursor object lives only inside this try block, so the normal cursor is back before
        // the preview or an error message opens.
        BusyCursor busy;
        engine
            = std::make_unique<ReportEngine>(RecoverySheet::engine(archiveTitle(), app().db().key(), Clock::today()));
        // The number is not used. Asking for it here means that an exception it throws is caught
        // below and reported, before a preview exists.
        engine->pageCount();
    } catch (const std::exception& error) {
        Messages::error(parent, errorText(error));
        return false;
    }
    ReportPreviewDialog dialog(*engine, parent);
    dialog.setWindowTitle(QStringLiteral("档案密钥恢复单"));
    DialogRunner::run(dialog);
    try {
        // Cleared once the preview has closed, whether or not anything was printed. If the mark
        // cannot be written, the user is told, but the result stays true because the sheet was
        // shown.
        ArchiveKeyStore(app().folder().settingsFile()).setRecoverySheetDue(false);
    } catch (const std::exception& error) {
        Messages::error(parent, errorText(error));
    }
    return true;
}

void ArchiveKeyPage::remindIfDue(QWidget* parent)
{
    // The order matters: app() is used by the second and third tests, so the existence of the
    // context is tested first and the others are skipped without it.
    if (!AppContext::exists() || !OperatorAccounts::isAdministrator(app().session().CurrentOperator)
        || FileOnlyWork::unavailable(app().db(), QStringLiteral("打印密钥恢复单")))
        return;
    try {
        ArchiveKeyStore store(app().folder().settingsFile());
        if (!store.recoverySheetDue())
            return;
        // Cleared before the question is asked, so answering no also ends the reminder. If this
        // write fails, the error is shown and the question is left out.
        store.setRecoverySheetDue(false);
    } catch (const std::exception& error) {
        Messages::error(parent, errorText(error));
        return;
    }
    if (Messages::question(parent,
            QStringLiteral("本档案已使用自己的密钥加密，程序中没有别的副本可以找回它。"
                           "请打印密钥恢复单并妥善保管（以后也可以在 系统管理 / 其它参数设置 / 档案密钥 中打印）。"
                           "现在打印吗？")))
        showRecoverySheet(parent);
}

void ArchiveKeyPage::PrintKeyBtnClick()
{
    showRecoverySheet(this);
}

void ArchiveKeyPage::ChangeKeyBtnClick()
{
    if (!Messages::question(this,
            QStringLiteral("更换密钥后，旧的密钥恢复单作废，以后的备份只能用新的密钥打开。"
                           "更换前，现在的数据会先复制一份到 backup 文件夹。确认更换吗？")))
        return;
    // Collects what went wrong inside the block; the message waits until the busy cursor is gone
    // and the database is open again.
    QString failure;
    {
        BusyCursor busy;
        const ProgramFolder& folder = app().folder();
        // The connection is given up before the rekey works on the archive's file. Every path from
        // here has to reach the replaceDatabase call further down.
        app().replaceDatabase(nullptr);
        try {
            ArchiveKeyStore store(folder.settingsFile());
            ArchiveRekey::change(folder, store, ArchiveKey::generate());
            store.setRecoverySheetDue(true);
        } catch (const std::exception& error) {
            failure = errorText(error);
            try {
                // An exception from the clean-up is dropped, so the first reason stays the one
                // reported and the reopening below still runs.
                ArchiveRekey::abandon(folder);
            } catch (const std::exception&) {
            }
        }
        // Whatever happened, the archive opens with one of its keys; the open finishes a
        // change that got as far as the new file.
        try {
            app().replaceDatabase(ArchiveRekey::open(folder));
        } catch (const std::exception& error) {
            // Two failures are shown as two lines: a rekey error "A" and an open error "B" give
            // "A", a line break, "B". With "B" alone there is no leading line break.
            failure += (failure.isEmpty() ? QString() : QStringLiteral("\n")) + errorText(error);
        }
    }
    // Runs after a failure too, so the field shows what the settings file holds now.
    showPlace();
    if (!failure.isEmpty()) {
        Messages::error(this, failure);
        return;
    }
    Messages::information(this, QStringLiteral("档案密钥已更换。旧的密钥恢复单已经作废，请立即打印新的密钥恢复单！"));
    showRecoverySheet(this);
}
