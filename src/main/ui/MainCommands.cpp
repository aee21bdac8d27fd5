/*
 * Builds the table that ties each command id to an operator right and a handler, and runs single
 * commands from it. The small factories at the top wrap plain window openers into handlers and add
 * checks that come before the window: rows in the list, or an archive that allows file work.
 * Control goes from run, which tests the right, through such a wrapper to the opener, and
 * afterwards the handler brings the list, tree or head count up to date where the work may have
 * changed them. The handlers keep no list of their own; they act on the MainList passed to run.
 */
#include "main/ui/MainCommands.h"

#include "access/ui/AccessCommands.h"
#include "access/ui/RequireRight.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "changes/ReinstatementLogModule.h"
#include "changes/ResignationLogModule.h"
#include "changes/TransferLogModule.h"
#include "changes/ui/ChangeCommands.h"
#include "db/DbError.h"
#include "history/ui/Tfrmbgjl.h"
#include "lists/ui/ListCommands.h"
#include "main/ToolPrograms.h"
#include "main/ui/GridSettingsCommands.h"
#include "main/ui/ServerJoinCommands.h"
#include "main/ui/TfrmBithSearch.h"
#include "main/ui/TfrmHelp.h"
#include "main/ui/Tfrmtuixiu.h"
#include "maintenance/FileOnlyWork.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "maintenance/ui/TfrmProcessingLog.h"
#include "personnelfile/ui/PersonnelFileCommands.h"
#include "privacy/ui/TfrmFieldClass.h"
#include "records/ui/MainList.h"
#include "records/ui/RecordCommands.h"
#include "records/ui/SearchImportCommands.h"
#include "report/ui/ReportCommands.h"
#include "settings/AppContext.h"
#include "settings/InstalledLayout.h"
#include "stats/ui/StatsCommands.h"
#include "subrecords/CertificateModule.h"
#include "subrecords/ContractModule.h"
#include "subrecords/InjuryModule.h"
#include "subrecords/LeaveModule.h"
#include "subrecords/PartyFeeModule.h"
#include "subrecords/PostModule.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/TrainingModule.h"
#include "subrecords/ui/SubrecordCommands.h"
#include "tools/AddressBookModule.h"
#include "tools/DailyNotesModule.h"
#include "tools/ui/ToolCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace {

// Adapts an opener that needs nothing but a parent window. Use it for commands after which the
// list needs no refresh; the others have handlers of their own.
CommandHandler open(void (*opener)(QWidget*))
{
    return [opener](MainList& list) { opener(list.window()); };
}

// A list module's command: its open right comes from its descriptor.
MainCommand module(const char* id, const SubrecordModule& described)
{
    // The closure holds a reference to the descriptor, so the descriptor must live as long as the
    // command table. The final true makes run skip its own check of the right, which is left to
    // openModule.
    return { QString::fromLatin1(id), described.rights.open,
        [&described](MainList& list) { openModule(described, list.window()); }, true };
}

// Commands that work on the current employee first make sure there is one.
CommandHandler needsRows(const QString& emptyMessage, CommandHandler then)
{
    // The row test happens at each click, not when the table is built. As these commands leave
    // handlerChecksRight false, an operator without the right is refused before the empty-list
    // message can appear.
    return [emptyMessage, then](MainList& list) {
        if (list.rowCount() == 0) {
            Messages::information(list.window(), emptyMessage);
            return;
        }
        // The session's current employee is set before the handler starts, because not every
        // wrapped handler is given an id: openTransfer and openResignation receive only the list.
        app().session().CurrentBID = list.currentBID();
        then(list);
    };
}

// Printing reports an empty list before it asks for the right (the print functions check both).
CommandHandler printSelectedRows()
{
    // The row count is passed along with the selected ids, so the print function can tell an empty
    // list from a list in which nothing is selected.
    return [](MainList& list) { printSelectedStaff(list.window(), list.rowCount(), list.selectedRowIds()); };
}

// Has no row count to pass, so an empty id list stands for an empty grid.
CommandHandler printAllRows()
{
    return [](MainList& list) {
        printAllStaff(list.window(), list.rowCount() > 0 ? list.shownRowIds() : QList<qint64> {});
    };
}

// Makes the handler for one lookup table. The tree is rebuilt and the list refreshed after every
// visit, whether or not an entry was changed, since the window reports nothing back.
CommandHandler referenceList(const char* table)
{
    // Copied into a QString that the closure owns, so the handler does not depend on the caller's
    // pointer.
    QString name = QString::fromLatin1(table);
    return [name](MainList& list) {
        openReferenceList(name, list.window());
        list.rebuildTree();
        list.refresh();
    };
}

CommandHandler statistics(StatCategory category)
{
    return [category](MainList& list) { openStatistics(category, list.window()); };
}

// Refreshes through a callback instead of after the call, so that openRegistration decides when
// and how often the list and head count are updated.
void registerStaff(MainList& list)
{
    // The callback holds list by reference, so the list must still exist whenever it is called.
    openRegistration(list.window(), [&list] {
        list.refresh();
        list.updateHeadCount();
    });
}

// Hands over the ids of all shown rows together with a starting position among them. The head
// count is left alone, unlike after registration, because editing adds no one.
void editStaff(MainList& list)
{
    // With no current row currentRow() can be negative, and max turns -1 into 0, the first row.
    // That row exists because the table wraps this handler in needsRows.
    if (openEditing(list.window(), list.shownRowIds(), std::max(list.currentRow(), 0)))
        list.refresh();
}

// A false result leaves the list as it is, with its present filter and position.
void recalculateService(MainList& list)
{
    if (recalculateYearsOfService(list.window())) {
        list.showAll();
        list.updateHeadCount();
    }
}

// Works like registerStaff: the import calls back when there is something to show, and list must
// outlive that callback.
void importStaff(MainList& list)
{
    openImport(list.window(), [&list] {
        list.refresh();
        list.updateHeadCount();
    });
}

// Rebuilds only the tree; referenceList also refreshes the rows.
void editDepartments(MainList& list)
{
    openDepartmentEditor(list.window());
    list.rebuildTree();
}

// Work on the archive file: on a server archive one message says why, before any dialog.
CommandHandler fileOnly(const char* work, CommandHandler then)
{
    // The closure keeps the bare pointer, so work must be a string literal or live equally long.
    // The archive is tested at each click, so the answer follows the archive that is open then,
    // not the one open when the table was built.
    return [work, then](MainList& list) {
        if (std::optional<QString> reason = FileOnlyWork::unavailable(app().db(), QString::fromUtf8(work))) {
            Messages::information(list.window(), *reason);
            return;
        }
        then(list);
    };
}

// A restored database replaces everything the program holds: it ends at once, without the
// exit question and the exit backup (which would overwrite the day's backup).
void restore(MainList& list)
{
    // exit(0) only tells the event loop to stop. Control still returns through run before the
    // program ends, so nothing after this point may rely on the old data.
    if (openRestore(list.window()) == RestoreOutcome::ProgramMustEnd)
        QCoreApplication::exit(0);
}

// Does nothing to the list when runInitialisation returns false.
void initialise(MainList& list)
{
    if (runInitialisation(list.window())) {
        list.showAll();
        list.updateHeadCount();
    }
}

// Reports a failed start to the user, naming the program that was tried; a successful start is
// silent.
void startProgram(QWidget* parent, const QString& program)
{
    if (!ToolPrograms::start(program))
        Messages::error(
            parent, QStringLiteral("无法启动程序“%1”，请检查设置文件chengchuan.ini中的[tools]设置。").arg(program));
}

// The member pointer selects which program of ToolPrograms to start, so one factory serves both
// the calculator and the text editor. The settings are loaded at each click rather than once for
// the table.
CommandHandler startTool(QString ToolPrograms::*which)
{
    return [which](MainList& list) { startProgram(list.window(), ToolPrograms::load(app().folder()).*which); };
}

// Tests for the manual first, so a missing file gives a warning instead of an empty help window.
void openHelp(MainList& list)
{
    QString manual = InstalledLayout::manualFile(QCoreApplication::applicationDirPath());
    if (!QFileInfo::exists(manual)) {
        Messages::warning(
            list.window(), QStringLiteral("找不到使用说明“help/index.html”，重新安装软件可能会解决问题。"));
        return;
    }
    TfrmHelp window(manual, list.window());
    DialogRunner::run(window);
}

// The tree is rebuilt because its category captions are loaded through FieldCaptions.
void openCustomNamesAndRebuild(MainList& list)
{
    openCustomFieldNames(list.window());
    list.rebuildTree();
}

} // namespace

// The handlers in a are copied into the table, so a itself may be temporary. The id and the right
// often agree but need not: tuixiu is guarded by birthalert, joinserver and uselocalfile by
// qitaset, and daclclass by dacl. An id must match the name used in the menus and tool bar, and a
// trailing true hands the check of the right to the handler.
std::vector<MainCommand> MainCommands::table(const MainWindowActions& a)
{
    const QString none; // no right
    return {
        { "likai", "likai", a.lock },
        { "relogin", "relogin", a.relogin },
        { "modifypass", "modifypass", open(openPasswordChange) },
        { "addordeloper", "addordeloper", open(openOperators) },
        { "quanxianset", "quanxianset", open(openRights) },
        { "infoset", "infoset", open(openOrganisationInfo) },
        { "zidingyiset", "zidingyiset", openCustomNamesAndRebuild },
        { "qitaset", "qitaset", open(openOtherParameters) },
        { "birthalert", "birthalert", [](MainList& list) { TfrmBithSearch::open(list); } },
        { "tuixiu", "birthalert", open(openRetirementList) },
        { "biangeng", "biangeng", open(openChangeHistory) },
        // Which archive this computer opens: a setting of the computer, guarded as the others.
        { "joinserver", "qitaset", open(ServerJoinCommands::joinServer) },
        { "uselocalfile", "qitaset", open(ServerJoinCommands::useLocalFile) },
        { "zdfl", "zidingyiset",
            [](MainList& list) {
                // The new classes are applied to the list only after openFieldClasses has
                // returned, and without asking whether anything changed.
                openFieldClasses(list.window());
                list.applyFieldClasses();
            } },
        { "chulijilu", "chulijilu", open(openProcessingLog) },
        { "exit", none, [](MainList& list) { list.window()->close(); } },
        { "nationset", "nationset", referenceList("nation_set") },
        { "marrset", "marrset", referenceList("marriage_set") },
        { "zhengset", "zhengset", referenceList("polity_set") },
        { "wengset", "wengset", referenceList("literacy_set") },
        { "zhuanyeset", "zhuanyeset", referenceList("specialty_set") },
        { "lizhiset", "lizhiset", referenceList("ligang_set") },
        { "techset", "techset", referenceList("technical_set") },
        { "bussset", "bussset", referenceList("business_set") },
        { "workset", "workset", referenceList("worktype_set") },
        { "depaset", "depaset", editDepartments },
        { "daclclass", "dacl", open(openMaterialClasses) },
        { "addnew", "addnew", registerStaff },
        { "modify", "modify", needsRows(QStringLiteral("没有要修改的档案数据！"), editStaff) },
        { "isdelete", "isdelete", a.deleteStaff, true },
        { "print_selected", "printinfo", printSelectedRows(), true },
        { "print_all", "printinfo", printAllRows(), true },
        { "searchinfo", "searchinfo", [](MainList& list) { openSearch(list.window(), list); } },
        { "export", "export",
            needsRows(QStringLiteral("表格内没有要导出的数据！"),
                [](MainList& list) { openStaffExport(list.window(), list.model()); }) },
        { "fromexcel", "fromexcel", importStaff },
        { "jisuangl", "jisuangl", recalculateService },
        module("hetong", ContractModule::descriptor()),
        module("pexun", TrainingModule::descriptor()),
        module("zhengjian", CertificateModule::descriptor()),
        module("gangwei", PostModule::descriptor()),
        module("gongzi", SalaryModule::descriptor()),
        module("gongshang", InjuryModule::descriptor()),
        module("qingjia", LeaveModule::descriptor()),
        module("dangfei", PartyFeeModule::descriptor()),
        { "dacl", "dacl",
            needsRows(QStringLiteral("没有要查看档案材料的人员！"),
                [](MainList& list) { openPersonnelFile(list.window(), list.currentBID()); }) },
        { "diaodong", "diaodong", needsRows(QStringLiteral("没有要调动的人员数据！"), openTransfer) },
        module("diaodongsearch", TransferLogModule::descriptor()),
        { "lizhi", "lizhi", needsRows(QStringLiteral("没有要离职的人员数据！"), openResignation) },
        module("lizhisearch", ResignationLogModule::descriptor()),
        { "lizhihistory", "lizhihistory", open(openResignedArchive) },
        { "fuzhi", "fuzhi", openReinstatement },
        module("fuzhisearch", ReinstatementLogModule::descriptor()),
        { "depatong", "depatong", statistics(StatCategory::Department) },
        { "techtong", "techtong", statistics(StatCategory::Technical) },
        { "busstong", "busstong", statistics(StatCategory::Business) },
        { "worktong", "worktong", statistics(StatCategory::WorkType) },
        { "zhengtong", "zhengtong", statistics(StatCategory::Polity) },
        { "marrtong", "marrtong", statistics(StatCategory::Marriage) },
        { "wengtong", "wengtong", statistics(StatCategory::Literacy) },
        { "zhuanyetong", "zhuanyetong", statistics(StatCategory::Specialty) },
        { "sextong", "sextong", statistics(StatCategory::Sex) },
        { "nationtong", "nationtong", statistics(StatCategory::Nation) },
        { "agetong", "agetong", statistics(StatCategory::Age) },
        { "gonglintong", "gonglintong", statistics(StatCategory::ServiceHere) },
        { "zonggonglintong", "zonggonglintong", statistics(StatCategory::TotalService) },
        { "databuckup", "databuckup", fileOnly("备份数据", open(openBackup)) },
        { "datarestore", "datarestore", fileOnly("恢复数据", restore) },
        { "datacomp", "datacomp", fileOnly("压缩和修复数据", open(runCompaction)) },
        { "datastart", "datastart", fileOnly("初始化数据", initialise) },
        module("tongxunlu", AddressBookModule::descriptor()),
        module("richangjishi", DailyNotesModule::descriptor()),
        { "postcode", none, open(openPostcodeLookup) },
        { "idlookup", none, open(openIdNumberLookup) },
        { "calendar", none, open(openPerpetualCalendar) },
        { "calculator", none, startTool(&ToolPrograms::calculator) },
        { "notepad", none, startTool(&ToolPrograms::textEditor) },
        { "help", none, openHelp },
        { "about", none, open(openAbout) },
        { "showall", none, [](MainList& list) { list.showAll(); } },
        { "background", none, a.toggleBackground },
        { "grid_set", "grid_set", open(openGridColumnSettings) },
        { "grid_save", "grid_save", a.saveGridLayout },
        { "grid_find", none, a.findInGrid },
        { "save_tree_width", none, a.saveTreeWidth },
    };
}

// Commands run from menu and tool-bar signals: a database error that a handler lets through
// (a busy or damaged file) is shown here rather than ending the program with open edits.
void MainCommands::run(const MainCommand& command, MainList& list)
{
    // Three cases pass: the handler does the check itself (print_selected), the command needs no
    // right (help), or requireRight agrees. In the remaining case requireRight has already dealt
    // with the operator, so the function just returns.
    if (!command.handlerChecksRight && !command.right.isEmpty() && !::requireRight(list.window(), command.right))
        return;
    // A MainWindowActions member may have been left unset. Calling an empty std::function would
    // throw std::bad_function_call, which the catch below does not handle.
    if (!command.run)
        return;
    try {
        // Only DbError is caught here; any other exception goes on to the caller.
        command.run(list);
    } catch (const DbError& error) {
        Messages::error(list.window(), error.message());
    }
}
