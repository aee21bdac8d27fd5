/*
 * Describes the dfgl table as a SubrecordModule and keeps two running values on the employee's
 * baseinfo record in step with it. After a payment is saved or deleted, the hooks set in build()
 * lead to recomputeRunningValues(), which derives df_scjfsj and df_ljjfcs from the latest payment
 * left. The entry fields name those two columns as their source from the employee, so what one
 * payment leaves behind is what the next one starts from.
 */
#include "subrecords/PartyFeeModule.h"

#include "base/Money.h"
#include "db/Database.h"
#include "db/RowVersions.h"
#include "records/NumberHolder.h"
#include "subrecords/SubrecordModule.h"

namespace {

const QString kDateMessage = QStringLiteral("请输入正确的日期格式！如：2007-08-08");

void addColumns(SubrecordModule& m)
{
    m.columns = { { "dfgl.BID", "BID", "编号", 70 }, { "baseinfo.Name", "Name", "姓名", 74 },
        { "baseinfo.Department", "Department", "部门", 120, GridValueKind::Text, "Department" },
        { "baseinfo.EmployDate", "EmployDate", "入本单位时间", 90, GridValueKind::Date, "EmployDate" },
        { "dfgl.JF_StartDate", "JF_StartDate", "缴费起始时间", 80, GridValueKind::Date },
        { "dfgl.JF_EndDate", "JF_EndDate", "缴费截止时间", 80, GridValueKind::Date },
        { "dfgl.JF_Money", "JF_Money", "缴费金额", 76, GridValueKind::Money, {}, false, "amount" },
        { "dfgl.Pre_Jfsj", "Pre_Jfsj", "上次缴费时间", 80 },
        { "dfgl.Ljjfcs", "Ljjfcs", "累计缴费次数", 76, GridValueKind::Number }, { "dfgl.Bz", "Bz", "备注", 120 } };
    // The sum reaches the formatter as a whole number of money units, so it needs Money::text to
    // become an amount; the count needs no formatter.
    m.footer = { { "dfgl.BID", GridFooterCell::Kind::Text, "合计:", {} },
        { "baseinfo.Name", GridFooterCell::Kind::Count, {}, {} },
        { "dfgl.JF_Money", GridFooterCell::Kind::Sum, {}, [](qint64 units) { return Money::text(units, 2); } } };
}

void addSearch(SubrecordModule& m)
{
    using Kind = SearchItem::Kind;
    // The amount and the payment count are shown as columns but have no search item.
    m.searchItems = { { "编号", "dfgl.BID" }, { "姓名", "baseinfo.Name" }, { "部门", "baseinfo.Department" },
        { "入本单位时间", "baseinfo.EmployDate", Kind::DateRange },
        { "缴费起始时间", "dfgl.JF_StartDate", Kind::DateRange },
        { "缴费截止时间", "dfgl.JF_EndDate", Kind::DateRange }, { "上次缴费时间", "dfgl.Pre_Jfsj", Kind::DateRange },
        { "备注", "dfgl.Bz" } };
}

void addEntryFields(SubrecordModule& m)
{
    using Kind = EntryField::Kind;
    m.employeeFields = { { "EmployDate", "InDateEdt", "Lblrbdwsj", "入本单位时间", true },
        { "Department", "DeptEdt", "Lbldept", "部    门", true } };
    // Former staff can be looked up too, as for injuries.
    m.lookupCurrentOnly = false;
    EntryField start { "JF_StartDate", "StartDateEdt", "缴费起始时间", Kind::Date, "请填写缴费起始时间！" };
    EntryField end { "JF_EndDate", "EndDateEdt", "缴费截止时间", Kind::Date, "请填写缴费截止时间！" };
    EntryField amount { "JF_Money", "JfjeEdt", "缴费金额", Kind::Money, "请填写缴费金额！" };
    amount.initial = EntryField::Default::Zero;
    EntryField previous { "Pre_Jfsj", "ScjfsjEdt", "上次缴费时间", Kind::Date };
    // Names the baseinfo column that recomputeRunningValues() writes, as count.fromEmployee does
    // below; PickedEmployee::value() knows both names.
    previous.fromEmployee = "df_scjfsj";
    EntryField count { "Ljjfcs", "LjjfcsEdt", "累次缴费次数", Kind::Number, "请填写累计缴费次数！" };
    count.initial = EntryField::Default::Zero;
    count.fromEmployee = "df_ljjfcs";
    EntryField note { "Bz", "BzEdt", "备    注" };
    // The message is set before the list is built, because the braces below copy the fields and
    // later changes would be lost.
    for (EntryField* date : { &start, &end, &previous })
        date->wrongText = kDateMessage;
    m.entryFields = { start, end, amount, previous, count, note };
}

// The employee's running values are what the payments on record say: the start of the
// latest one (the last entered) and the count after it, or nothing and 0 when none is left.
// Worked out again after every add, edit and delete, and written to the one record the
// number stands for.
void recomputeRunningValues(Database& db, const QString& bid)
{
    // With no record standing for the number there is nowhere to keep the values, and nothing is
    // written.
    std::optional<qint64> holder = NumberHolder::holderOf(db, bid);
    if (!holder)
        return;
    // Latest means the highest id, not the latest start date: a payment for an earlier period that
    // is entered last still decides both values.
    Statement latest = db.prepare("select JF_StartDate, Ljjfcs from dfgl where BID=? order by id desc limit 1");
    latest.bind(1, bid);
    // Left as they are when no payment remains, these write a null date and a count of 0.
    QVariant date;
    qint64 count = 0;
    if (latest.next()) {
        date = latest.value(0);
        // The stored count is that of the payments before this one, so the payment itself is
        // added: a latest record with Ljjfcs 4 gives the employee 5.
        count = latest.integer(1) + 1;
    }
    // The text from RowVersions goes inside the set clause, straight after the last assignment, so
    // the change to baseinfo is counted in the same statement.
    db.execute(QStringLiteral("update baseinfo set df_scjfsj=?, df_ljjfcs=?%1 where id=?")
                   .arg(RowVersions::countedIn(QStringLiteral("baseinfo"))),
        { date, count, *holder });
}

void afterPaymentSaved(Database& db, const SubrecordEntry& entry)
{
    // A new payment takes the number from the entry, trimmed. For an edit it is read from the
    // stored row, so the employee recomputed is the one the payment is recorded under.
    QString bid
        = entry.adding ? entry.bid.trimmed() : db.scalar("select BID from dfgl where id=?", { entry.id }).toString();
    recomputeRunningValues(db, bid);
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "dfgl";
    m.listWindow = "Tfrmdangfeimanage";
    m.listCaption = "党费管理";
    m.entryDialog = "Tfrmdangfeimanage_add";
    m.addCaption = "党费信息录入";
    m.editCaption = "党费信息修改";
    m.searchDialog = "Tfrmdangfeimanage_search";
    m.searchCaption = "查询";
    m.searchGroup = "党费缴费信息查询";
    m.rights = { "dangfei", "dangfei_add", "dangfei_edit", "dangfei_delete", "dangfei_edit_report" };
    m.texts.nothingToEdit = "没有要修改的党费管理资料！";
    m.texts.nothingToDelete = "没有要删除的党员缴费资料！";
    m.texts.deleteAfter = "〗的本条党费缴费记录吗？";
    m.texts.savedAfterAdd = "该人员的党费信息录入成功！";
    m.texts.savedAfterEdit = "该人员的党费信息修改成功！";
    m.texts.mismatch = "该编号与姓名不匹配，请检查！";
    m.texts.nothingToPrint = "表格内没有要打印的党费缴费数据！";
    m.texts.nothingToExport = "表格内没有要导出到EXCEL的党费缴费数据！";
    m.texts.exportQuestion = "确实要导出党费管理资料到EXCEL文件吗？";
    m.texts.exportFileName = "党费管理资料";
    m.report = { "dangfei.rmf", { { "Meo_Indate", "EmployDate" }, { "Meo_Dept1", "Department" } } };
    // Saving needs the small function in between to find the employee number; the delete hook is
    // given the number and calls the recomputation directly.
    m.hooks.afterWrite = afterPaymentSaved;
    m.hooks.afterDelete = recomputeRunningValues;
    addColumns(m);
    addSearch(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& PartyFeeModule::descriptor()
{
    static const SubrecordModule module = build();
    return module;
}
