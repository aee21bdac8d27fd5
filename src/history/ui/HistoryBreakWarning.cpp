/*
 * Tells the user of damage to the history's chain, at start or when a check finds it.
 * warnOfBrokenHistory() looks for a break first and leaves it to reportBreak(), which lets an
 * administrator mark it; without a break it compares the history with the newest checkpoint.
 */
#include "history/ui/HistoryBreakWarning.h"

#include "access/OperatorAccounts.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "history/ChangeCheckpoint.h"
#include "history/ChangeProof.h"
#include "settings/AppContext.h"

namespace {

const QString kCaption = QStringLiteral("变更记录校验");

} // namespace

bool reportBreak(QWidget* parent, const ChainBreak& broken)
{
    const QString text = broken.message() + QStringLiteral("\n\n") + ChainBreak::advice();
    if (!OperatorAccounts::isAdministrator(app().session().CurrentOperator)) {
        Messages::warning(parent, text, kCaption);
        return false;
    }
    if (!Messages::question(parent, text + QStringLiteral("\n\n已经核查过这处断开，现在标记为已核查吗？"), kCaption))
        return false;
    // Reached only by an administrator who answered yes. If the mark can't be stored the result is
    // false, as for a refusal.
    try {
        ChangeHistory::acknowledgeBreak(app().db(), broken);
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
        return false;
    }
    Messages::information(
        parent, QStringLiteral("已把第 %1 条处的断开标记为已核查，并记入变更记录。").arg(broken.position), kCaption);
    return true;
}

void warnOfBrokenHistory(QWidget* parent)
{
    try {
        Database& db = app().db();
        if (std::optional<ChainBreak> broken = ChangeHistory::check(db, ChangeHistory::kCheckedAtStart)) {
            reportBreak(parent, *broken);
            return;
        }
        // Entries cut from the end leave an unbroken chain: the newest checkpoint counts more.
        std::optional<ChangeCheckpoint> newest = ChangeCheckpoints::newest(db);
        // The proof is run only when entries are missing by count: a checkpoint over 500 entries
        // against a history of 480 is compared, one against 500 or more is not.
        if (newest && newest->entries > ChangeHistory::count(db)) {
            const ChangeProofResult cut = ChangeProof::against(db, *newest);
            if (!cut.holds())
                Messages::warning(parent, cut.message() + QStringLiteral("\n\n") + ChainBreak::advice(), kCaption);
        }
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
}
