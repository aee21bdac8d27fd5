/*
 * Describes the leave table qingjia and adds the one rule that settings can't express. build()
 * puts together the columns, search items, toolbar, reminder, sign-back command and entry fields,
 * and descriptor() keeps the single result. The state column Zt ties these parts together: new
 * leaves start as kOpen, the sign-back command presets kClosed, and the reminder looks at open
 * leaves. refuseSecondOpenLeave() is registered as the beforeWrite hook and can turn down an add
 * or an edit by returning a Refusal.
 */
#include "subrecords/LeaveModule.h"

#include "db/Database.h"
#include "subrecords/SubrecordModule.h"

namespace {

// build() copies these two strings into the module. They are initialised with this file's other
// statics, so descriptor() must not be called from a static initialiser in another file, where
// they might still be empty.
const QString kOpen = QString::fromUtf8(LeaveModule::kOpen);
const QString kClosed = QString::fromUtf8(LeaveModule::kClosed);

void addColumns(SubrecordModule& m)
{
    m.columns = { { "qingjia.Zt", "Zt", "是否销假", 65 }, { "qingjia.BID", "BID", "编号", 70 },
        { "baseinfo.Name", "Name", "姓名", 74 },
        { "baseinfo.Department", "Department", "部门", 80, GridValueKind::Text, "Department" },
        { "qingjia.Qjrq", "Qjrq", "请假日期", 70, GridValueKind::Date },
        { "qingjia.Qjts", "Qjts", "请假天数", 65, GridValueKind::Number },
        { "qingjia.Yuanyin", "Yuanyin", "请假原因", 150 }, { "qingjia.Pizhunren", "Pizhunren", "批准领导", 70 },
        { "qingjia.Xjrq", "Xjrq", "销假日期", 70, GridValueKind::Date } };
    // The employment date is marked as printed only, and the report pairs set in build() name its
    // key, EmployDate. Dropping it as an unseen column would leave that pair without its column.
    ModuleColumn employDate { "baseinfo.EmployDate", "EmployDate", "入本单位时间", 90, GridValueKind::Date };
    employDate.printedOnly = true;
    m.columns.push_back(employDate);
    m.footer = { { "qingjia.BID", GridFooterCell::Kind::Text, "合计:", {} },
        { "baseinfo.Name", GridFooterCell::Kind::Count, {}, {} } };
}

void addSearch(SubrecordModule& m)
{
    using Kind = SearchItem::Kind;
    m.searchItems = { { "编号", "qingjia.BID" }, { "姓名", "baseinfo.Name" }, { "部门", "baseinfo.Department" },
        { "请假日期", "qingjia.Qjrq", Kind::DateRange },
        { "请假天数", "qingjia.Qjts", Kind::NumberCompare, {}, "QjtsEdt", "0" }, { "请假原因", "qingjia.Yuanyin" },
        { "批准领导", "qingjia.Pizhunren" }, { "销假日期", "qingjia.Xjrq", Kind::DateRange },
        { "是否销假", "qingjia.Zt", Kind::Choice, { kOpen, kClosed }, "IsXiaoJiaCmb" } };
}

void addTools(SubrecordModule& m)
{
    using Kind = ToolCommand::Kind;
    m.tools = { { Kind::Add, "QingJiaBtn", "请假", {} }, { Kind::Edit, "EditBtn", "修改", {} },
        { Kind::Delete, "DeleteBtn", "删除", {} }, { Kind::Row, "XiaojiaBtn", "销假", {} },
        { Kind::Separator, {}, {}, {} }, { Kind::Search, "SearchBtn", "查找", {} },
        { Kind::Refresh, "RefreshBtn", "刷新", {} }, { Kind::Export, "ExportBtn", "导出Excel", {} },
        { Kind::Due, "XiaoJiaAlertBtn", "销假提醒", "销假到期提醒" }, { Kind::Separator, {}, {}, {} },
        { Kind::Print, "PrintBtn", "报表打印", {} }, { Kind::Design, "PrintEditBtn", "报表设计", {} },
        { Kind::Separator, {}, {}, {} }, { Kind::Close, "CloseBtn", "关闭", {} } };
    // The condition spells out the same text as LeaveModule::kOpen. If that constant changes, this
    // literal must change with it, or the reminder will find no open leaves. The first name is
    // that of the Due button in m.tools.
    m.due = DueReminders { "XiaoJiaAlertBtn", "销假提醒", "销假到期提醒", "alerjia", "qingjia.Zt='未销假'",
        { { "销假提醒", "qingjia.Xjrq", "没有销假要到期的请假记录！" } } };
    // Leaves past their end date are to be included as well, with the text below meant for their
    // Zt column.
    m.due->includeOverdue = true;
    m.due->overdueColumn = "Zt";
    m.due->overdueText = "已超期";

    // Signing back works on an existing row through its own dialog and its own right,
    // qingjia_xiaojia, which is not among the five in m.rights.
    RowCommand signBack;
    signBack.right = "qingjia_xiaojia";
    signBack.nothingText = "没有要销假的请假数据！";
    signBack.dialogName = "Tfrmqingjia_xiaojia";
    signBack.caption = "销假";
    signBack.savedText = "保存成功！";
    signBack.presets = { { "Zt", kClosed } };
    // The command applies to a row whose state is anything but kClosed, so an empty or unknown
    // state can still be signed back.
    signBack.appliesTo = [](const std::function<QVariant(const QString&)>& value) {
        return value("qingjia.Zt").toString() != kClosed;
    };
    m.rowCommand = signBack;
}

void addEntryFields(SubrecordModule& m)
{
    using Kind = EntryField::Kind;
    // EntryMode values are combined as bits, so enabledIn can name several modes in one int.
    const int addEditSignBack = int(EntryMode::Add) | int(EntryMode::Edit) | int(EntryMode::RowCommand);
    m.employeeFields = { { "Department", "DeptEdt", "Lbldept1", "部    门", true } };
    m.lookupCurrentOnly = false;

    EntryField start { "Qjrq", "QJDate", "请假日期", Kind::DatePicker };
    start.initial = EntryField::Default::Today;
    // The start date is marked to stay after an add, unlike the other fields here.
    start.keepAfterAdd = true;
    EntryField days { "Qjts", "QjtsEdt", "请假天数", Kind::Number };
    days.initial = EntryField::Default::Zero;
    // The number starts at zero, and zero has its own message, so an untouched field does not pass
    // as a leave of no days.
    days.zeroText = "请假天数不能为：0！";
    days.checkBeforeEmployee = true;
    days.checkRank = 1;
    days.enabledIn = addEditSignBack;
    EntryField reason { "Yuanyin", "QjyuanyinEdt", "请假原因", Kind::Text, "请填写请假原因！", "提示" };
    reason.checkBeforeEmployee = true;
    EntryField approver { "Pizhunren", "QjpizhunEdt", "批准领导" };
    EntryField end { "Xjrq", "XJDate", "销假日期", Kind::DatePicker };
    // The end date is tied to the start date and the number of days. It is left out of enabledIn
    // for Add, where those two decide it.
    end.plusDaysOf = { "Qjrq", "Qjts" };
    end.enabledIn = int(EntryMode::Edit) | int(EntryMode::RowCommand);
    EntryField state { "Zt", "IsXiaJiaCmb", "是否销假", Kind::Choice };
    state.choices = { kOpen, kClosed };
    state.initial = EntryField::Default::FirstChoice;
    // The state can be changed in Edit mode only. Elsewhere it is fixed at open, while the
    // sign-back command brings its own preset, kClosed.
    state.fixedValue = kOpen;
    state.enabledIn = int(EntryMode::Edit);
    m.entryFields = { start, days, reason, approver, end, state };
}

// At most one open leave per employee, whether it is added or an edit reopens one.
std::optional<Refusal> refuseSecondOpenLeave(Database& db, const SubrecordEntry& entry)
{
    // Signing back closes a leave, so it can't create a second open one.
    if (entry.effectiveMode() == EntryMode::RowCommand)
        return std::nullopt;
    // An edit matters only if it leaves the record open. An add goes on to the count whatever its
    // state says.
    if (!entry.adding && entry.value("Zt") != kOpen)
        return std::nullopt;
    // An add has just the typed number, trimmed to match the stored one. An edit takes the number
    // from the stored record by its id instead.
    QString bid = entry.bid.trimmed();
    if (!entry.adding)
        bid = db.scalar("select BID from qingjia where id=?", { entry.id }).toString();
    // The id test keeps the edited record from counting against itself: an employee whose one open
    // leave is being edited gets 0 and passes, while another open leave gives 1 and is refused.
    QVariant open = db.scalar("select count(*) from qingjia where BID=? and Zt=? and id<>?", { bid, kOpen, entry.id });
    if (open.toLongLong() == 0)
        return std::nullopt;
    return Refusal { "该人员已经请假，还未销假，不能再次请假！", "提示", Refusal::Icon::Warning, "IDEdt" };
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "qingjia";
    m.listWindow = "Tfrmqingjia";
    m.listCaption = "请销假管理";
    m.entryDialog = "Tfrmqingjia_add";
    m.addCaption = "请假信息录入";
    m.editCaption = "请假信息修改";
    m.searchDialog = "Tfrmqingjia_search";
    m.searchCaption = "系统查询";
    m.searchGroup = "请销假信息查询";
    m.rights = { "qingjia", "qingjia_add", "qingjia_edit", "qingjia_delete", "qingjia_edit_report" };
    m.texts.nothingToEdit = "没有要修改的请假情况数据！";
    m.texts.nothingToDelete = "没有要删除的请销假数据！";
    m.texts.deleteAfter = "〗的本条请销假记录吗？";
    m.texts.savedAfterAdd = "请假信息资料录入成功！";
    m.texts.savedAfterEdit = "该人员的请假情况信息修改成功！";
    m.texts.exportQuestion = "确实要导出请销假信息到EXCEL文件吗？";
    m.texts.exportFileName = "请销假资料";
    m.report = { "qingjia.rmf", { { "Meo_Dept1", "Department" }, { "Meo_Rbdwsj", "EmployDate" } } };
    m.hooks.beforeWrite = refuseSecondOpenLeave;
    addColumns(m);
    addSearch(m);
    addTools(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& LeaveModule::descriptor()
{
    static const SubrecordModule module = build();
    return module;
}
