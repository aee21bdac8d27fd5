/*
 * Describes the post table gangwei purely through settings: names, messages, rights, columns,
 * search items and entry fields. build() fills a fresh SubrecordModule, calling three helpers for
 * the lists, and descriptor() keeps the one copy that callers share. The employee's name and
 * employment date are shown from baseinfo, while the other columns belong to gangwei.
 */
#include "subrecords/PostModule.h"

#include "subrecords/SubrecordModule.h"

namespace {

// G_Date is listed without a date kind, since its text need not be a date; EmployDate is a real
// date and has one.
void addColumns(SubrecordModule& m)
{
    m.columns = { { "gangwei.BID", "BID", "编号", 70 }, { "baseinfo.Name", "Name", "姓名", 74 },
        { "baseinfo.EmployDate", "EmployDate", "入本单位时间", 90, GridValueKind::Date, "EmployDate" },
        { "gangwei.G_XinZhi", "G_XinZhi", "岗位性质", 120 }, { "gangwei.G_Date", "G_Date", "从事本岗位时间", 100 },
        { "gangwei.G_Shuming", "G_Shuming", "岗位说明", 200 }, { "gangwei.G_Memo", "G_Memo", "备注", 150 } };
    m.footer = { { "gangwei.BID", GridFooterCell::Kind::Text, "合计:", {} },
        { "baseinfo.Name", GridFooterCell::Kind::Count, {}, {} } };
}

void addSearch(SubrecordModule& m)
{
    // For the same reason G_Date is searched as text. A date range could not place an entry such
    // as "2008年3月".
    m.searchItems = { { "编号", "gangwei.BID" }, { "姓名", "baseinfo.Name" },
        { "入本单位时间", "baseinfo.EmployDate", SearchItem::Kind::DateRange }, { "岗位性质", "gangwei.G_XinZhi" },
        { "从事本岗位时间", "gangwei.G_Date" }, { "岗位说明", "gangwei.G_Shuming" }, { "备注", "gangwei.G_Memo" } };
}

// The kind of post is the one field with a message asking for it to be filled in. Unlike the
// injury, leave, fee and salary modules, this one leaves lookupCurrentOnly at its default.
void addEntryFields(SubrecordModule& m)
{
    m.employeeFields = { { "EmployDate", "InDateEdt", "Lblrbdwsj", "入本单位时间", true } };
    // "从事本岗位时间" is free text ("2008年3月" as well as a date).
    m.entryFields = { { "G_XinZhi", "GangXinZhiEdt", "岗位性质", EntryField::Kind::Text, "请填写岗位性质！" },
        { "G_Date", "GangDateEdt", "从事本岗位时间" }, { "G_Shuming", "GangShumingEdt", "岗位说明" },
        { "G_Memo", "GangMemoEdt", "备    注" } };
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "gangwei";
    m.listWindow = "Tfrmgangwei";
    m.listCaption = "岗位情况管理";
    m.entryDialog = "Tfrmgangwei_add";
    m.addCaption = "岗位情况信息录入";
    m.editCaption = "岗位情况信息修改";
    m.searchDialog = "Tfrmgangwei_search";
    m.searchCaption = "系统查询";
    m.searchGroup = "岗位信息查询";
    m.rights = { "gangwei", "gangwei_add", "gangwei_edit", "gangwei_delete", "gangwei_edit_report" };
    m.texts.nothingToEdit = "没有要修改的岗位情况资料！";
    m.texts.nothingToDelete = "没有要删除的岗位情况资料！";
    m.texts.deleteAfter = "〗的本条岗位情况记录吗？";
    m.texts.savedAfterAdd = "岗位资料录入成功！";
    m.texts.savedAfterEdit = "该人员的岗位资料修改成功！";
    m.texts.mismatch = "该编号与姓名不匹配，请检查！";
    m.texts.exportQuestion = "确实要导出岗位情况资料到EXCEL文件吗？";
    m.texts.exportFileName = "岗位情况资料";
    // The report pair uses the key EmployDate from addColumns(), so the two must stay the same.
    m.report = { "gangwei.rmf", { { "Meo_Indate", "EmployDate" } } };
    addColumns(m);
    addSearch(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& PostModule::descriptor()
{
    // One shared, constant instance, built on first use.
    static const SubrecordModule module = build();
    return module;
}
