/*
 * Builds the description of the training list once and hands out a reference to it. The build
 * fills one SubrecordModule with table and window names, rights, texts and report fields, then
 * three helpers add the grid columns, the search items and the entry inputs. No query or window is
 * made here: the entry dialog and its field editors read this data and shape themselves from it.
 * Column names therefore have to agree between the lists, since the dialog and the store find
 * values by them.
 */
#include "subrecords/TrainingModule.h"

#include "base/Money.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/SubrecordStore.h"

namespace {

void addColumns(SubrecordModule& m)
{
    m.columns = { { "peixun.BID", "BID", "编号", 70 }, { "baseinfo.Name", "Name", "姓名", 74 },
        { "baseinfo.Department", "Department", "部门", 120, GridValueKind::Text, "Department" },
        { "baseinfo.EmployDate", "EmployDate", "入本单位时间", 100, GridValueKind::Date, "EmployDate" },
        { "peixun.Px_Name", "Px_Name", "培训名称", 150 },
        { "peixun.Px_StartDate", "Px_StartDate", "起始时间", 70, GridValueKind::Date },
        { "peixun.Px_EndDate", "Px_EndDate", "结束时间", 70, GridValueKind::Date },
        { "peixun.Px_Score", "Px_Score", "培训成绩", 75 },
        { "peixun.Px_Money", "Px_Money", "培训费用", 75, GridValueKind::Money },
        { "peixun.Px_Memo", "Px_Memo", "备注", 150 } };
    // The sum arrives as a qint64 count of money units, and the lambda only turns it into text
    // with two decimals.
    m.footer = { { "peixun.BID", GridFooterCell::Kind::Text, "合计:", {} },
        { "baseinfo.Name", GridFooterCell::Kind::Count, {}, {} },
        { "peixun.Px_Money", GridFooterCell::Kind::Sum, {}, [](qint64 units) { return Money::text(units, 2); } } };
}

void addSearch(SubrecordModule& m)
{
    using Kind = SearchItem::Kind;
    m.searchItems = { { "编号", "peixun.BID" }, { "姓名", "baseinfo.Name" }, { "部门", "baseinfo.Department" },
        { "培训名称", "peixun.Px_Name" }, { "起始时间", "peixun.Px_StartDate", Kind::DateRange },
        { "结束时间", "peixun.Px_EndDate", Kind::DateRange }, { "培训成绩", "peixun.Px_Score" },
        { "培训费用", "peixun.Px_Money", Kind::MoneyCompare, {}, "MoneyEdt", "0", SubrecordStore::kNotMoney },
        { "备注", "peixun.Px_Memo" } };
}

void addEntryFields(SubrecordModule& m)
{
    using Kind = EntryField::Kind;
    m.employeeFields = { { "Department", "DeptEdt", "Lbldept1", "部    门", true },
        { "EmployDate", "RbdwsjEdit", "Lblrbdwsj", "入本单位时间", true } };
    EntryField name { "Px_Name", "Px_NameEdt", "培训名称", Kind::Text, "请填写培训名称！" };
    // The course dates stay for the next course of a series entered in a row.
    EntryField start { "Px_StartDate", "Px_StartDate", "起始时间", Kind::DatePicker };
    // An entry opened on 31 March 2024 starts with 1 March 2024, thirty days back.
    start.initial = EntryField::Default::TodayMinus30;
    start.keepAfterAdd = true;
    EntryField end { "Px_EndDate", "Px_EndDate", "结束时间", Kind::DatePicker };
    end.initial = EntryField::Default::Today;
    end.keepAfterAdd = true;
    EntryField score { "Px_Score", "Px_ScoreEdt", "培训成绩" };
    EntryField cost { "Px_Money", "Px_MoneyEdt", "培训费用", Kind::Money };
    // An emptied amount also goes back to 0 when the clerk leaves it. Without keepAfterAdd the
    // cost returns to 0 after each saved course.
    cost.initial = EntryField::Default::Zero;
    EntryField memo { "Px_Memo", "Px_MemoEdt", "备    注" };
    // The order here is both the grid order and the tab order of the dialog. Px_Name, a Text
    // field, takes a full row, and the two dates after it share the next one.
    m.entryFields = { name, start, end, score, cost, memo };
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "peixun";
    m.listWindow = "Tfrmpeixun";
    m.listCaption = "日常培训信息管理";
    m.entryDialog = "Tfrmpeixun_add";
    m.addCaption = "日常培训信息录入";
    m.editCaption = "日常培训信息修改";
    m.searchDialog = "Tfrmpeixun_search";
    m.searchCaption = "系统查询";
    m.searchGroup = "日常培训信息查询";
    m.rights = { "pexun", "pexun_add", "pexun_edit", "pexun_delete", "pexun_edit_report" };
    m.texts.nothingToEdit = "没有要修改的日常培训资料！";
    m.texts.nothingToDelete = "没有要删除的日常培训资料！";
    m.texts.deleteAfter = "〗的本条日常培训记录吗？";
    m.texts.savedAfterAdd = "日常培训资料录入成功！";
    m.texts.savedAfterEdit = "该人员的日常培训信息修改成功！";
    m.texts.exportQuestion = "确实要导出日常培训信息到EXCEL文件吗？";
    m.texts.exportFileName = "日常培训信息管理资料";
    m.report = { "peixun.rmf", { { "Meo_Dept1", "Department" }, { "Meo_rbdwsj", "EmployDate" } } };
    addColumns(m);
    addSearch(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& TrainingModule::descriptor()
{
    // Built at the first call and kept until the program ends. Field editors hold references into
    // entryFields, so the descriptor must outlive every dialog; returning a temporary would leave
    // them dangling. Building late also matters because addSearch() copies
    // SubrecordStore::kNotMoney, a static object of another source file that has to be constructed
    // by then.
    static const SubrecordModule module = build();
    return module;
}
