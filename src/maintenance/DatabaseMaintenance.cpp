#include "maintenance/DatabaseMaintenance.h"

#include "db/ArchiveServices.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PageStore.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeCheckpoint.h"
#include "history/ChangeHistory.h"
#include "maintenance/DatabaseBackup.h"

#include <QDir>
#include <memory>
#include <stdexcept>

void DatabaseMaintenance::compact(Database& db)
{
    db.services().requireFileCommand(FileCommand::Compaction);
    if (db.inTransaction() || db.hasActiveStatements())
        throw DbError(QStringLiteral("数据库正在使用中，暂时不能压缩和修复，请关闭其它窗口后再试。"));
    db.services().compact();
}

namespace {

// The history of the emptied archive stays in the safety copy; the new one names its end.
void startHistorySegment(Database& db, const QString& safetyCopy)
{
    if (!ChangeCapture::of(db))
        return;
    // The last hash must be read before the next line clears the history; the new segment carries
    // it on, together with the number of removed entries and the name of the safety copy.
    const QString previous = ChangeHistory::lastHash(db);
    const qint64 entries = ChangeHistory::clearForInitialisation(db);
    ChangeHistory::startSegment(db, ChangeKind::Initialisation, previous,
        { { QStringLiteral("previous_entries"), {}, { ChangeField::Kind::Integer, QString::number(entries) } },
            { QStringLiteral("safety_copy"), {}, { ChangeField::Kind::Text, safetyCopy } } });
}

} // namespace

const QList<EmptiedTable>& DatabaseMaintenance::emptiedTables()
{
    static const QList<EmptiedTable> tables = {
        { QStringLiteral("address"), QStringLiteral("通讯录数据表初始化失败！") },
        { QStringLiteral("baseinfo"), QStringLiteral("人员基础数据表初始化失败！") },
        { QStringLiteral("daily"), QStringLiteral("日常记事数据表初始化失败！") },
        { QStringLiteral("dfgl"), QStringLiteral("党费数据表初始化失败！") },
        { QStringLiteral("fzda"), QStringLiteral("人员复职档案数据初始化失败！") },
        { QStringLiteral("gangwei"), QStringLiteral("人员岗位情况数据初始化失败！") },
        { QStringLiteral("gongshang"), QStringLiteral("人员工伤情况数据初始化失败！") },
        { QStringLiteral("gongzi"), QStringLiteral("人员工资情况数据初始化失败！") },
        { QStringLiteral("ldht"), QStringLiteral("人员劳动合同数据初始化失败！") },
        { QStringLiteral("lzda"), QStringLiteral("人员离职档案数据初始化失败！") },
        { QStringLiteral("peixun"), QStringLiteral("人员培训记录数据初始化失败！") },
        { QStringLiteral("personchang"), QStringLiteral("人员调动数据初始化失败！") },
        { QStringLiteral("qingjia"), QStringLiteral("请销假数据初始化失败！") },
        { QStringLiteral("zhengjian"), QStringLiteral("证件数据初始化失败！") },
        { QStringLiteral("dacl_page"), QStringLiteral("档案材料页面数据初始化失败！") },
        { QStringLiteral("dacl"), QStringLiteral("档案材料数据初始化失败！") },
        // The last printed staff rows, ID numbers and photographs included; the next print
        // fills it again.
        { QStringLiteral("basetemp"), QStringLiteral("打印临时数据初始化失败！") },
    };
    return tables;
}

QString DatabaseMaintenance::safetyCopyName(const QDateTime& now)
{
    return QStringLiteral("persondata-before-init-%1.mdb").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
}

std::optional<InitialisationFailure> DatabaseMaintenance::initialise(
    Database& db, const QString& safetyFolder, const std::function<void(int done)>& progress, const QDateTime& now)
{
    try {
        ChangeCheckpoints::beforeCopy(db); // the copy carries the history about to be emptied
        DatabaseBackup::writeTo(db, QDir(safetyFolder).filePath(safetyCopyName(now)));
    } catch (const std::exception& error) {
        QString reason = QString::fromUtf8(error.what());
        return InitialisationFailure {
            QStringLiteral("无法在初始化前保存现有数据的副本，数据初始化没有进行！\n%1").arg(reason), reason
        };
    }
    const EmptiedTable* current = nullptr;
    QStringList images;
    try {
        Transaction transaction(db);
        int done = 0;
        // The emptied rows are not recorded one by one: the history starts a new segment.
        auto pause = std::make_unique<ChangePause>(db);
        images = PageStore::namedObjects(db);
        for (const EmptiedTable& table : emptiedTables()) {
            current = &table;
            // Table names come from the fixed list above, never from input.
            db.execute(QStringLiteral("delete from ") + table.table);
            if (progress)
                progress(++done);
        }
        pause.reset();
        current = nullptr;
        startHistorySegment(db, safetyCopyName(now));
        transaction.commit();
    } catch (const DbError& error) {
        QString message = current ? current->failureMessage : QStringLiteral("数据初始化失败！");
        return InitialisationFailure { message, error.message() };
    }
    // The pages no material names any more; the safety copy's page folder keeps them.
    try {
        PageStore::open(db)->release(images);
    } catch (const DbError&) {
        // Left in the store, unnamed: harmless, and removed by the next initialisation.
    }
    return std::nullopt;
}
