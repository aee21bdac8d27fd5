/*
 * Describes the gongshang table as a SubrecordModule, made of plain data without due lists or
 * hooks. descriptor() has build() run once; build() sets names, rights and messages and then lets
 * three add functions fill in the columns, the search items and the entry fields. The same column
 * names recur in all three, so renaming a column means changing each of them.
 */
#include "subrecords/InjuryModule.h"

#include "subrecords/SubrecordModule.h"

namespace {

// The degree of injury, the recuperation and the recovery carry the mask code "hidden"; the two
// dates of the injury record carry none. ClassifiableFields takes these codes over as the
// delivered classes.
void addColumns(SubrecordModule& m)
{
    m.columns = { { "gongshang.BID", "BID", "编号", 70 }, { "baseinfo.Name", "Name", "姓名", 74 },
        { "baseinfo.Department", "Department", "部门", 120, GridValueKind::Text, "Department" },
        { "baseinfo.EmployDate", "EmployDate", "入本单位时间", 90, GridValueKind::Date, "EmployDate" },
        { "gongshang.Shang_Date", "Shang_Date", "受伤时间", 80, GridValueKind::Date },
        { "gongshang.Shang_Degree", "Shang_Degree", "受伤程度", 100, GridValueKind::Text, {}, false, "hidden" },
        { "gongshang.Xiuyang_Date", "Xiuyang_Date", "休养时间", 120, GridValueKind::Text, {}, false, "hidden" },
        { "gongshang.Hui_Degree", "Hui_Degree", "恢复程度", 100, GridValueKind::Text, {}, false, "hidden" },
        { "gongshang.SG_Date", "SG_Date", "上岗时间", 80, GridValueKind::Date } };
    // A footer cell finds its place by the qualified field name, so it must be spelled as in the
    // columns above: the label goes with the number, the count with the name.
    m.footer = { { "gongshang.BID", GridFooterCell::Kind::Text, "合计:", {} },
        { "baseinfo.Name", GridFooterCell::Kind::Count, {}, {} } };
}

void addSearch(SubrecordModule& m)
{
    using Kind = SearchItem::Kind;
    // Each of the nine columns can be searched. The three dates are searched as ranges, while
    // "休养时间" is compared as text because it holds words.
    m.searchItems = { { "编号", "gongshang.BID" }, { "姓名", "baseinfo.Name" },
        { "入本单位时间", "baseinfo.EmployDate", Kind::DateRange }, { "部门", "baseinfo.Department" },
        { "受伤时间", "gongshang.Shang_Date", Kind::DateRange }, { "受伤程度", "gongshang.Shang_Degree" },
        { "休养时间", "gongshang.Xiuyang_Date" }, { "恢复程度", "gongshang.Hui_Degree" },
        { "上岗时间", "gongshang.SG_Date", Kind::DateRange } };
}

void addEntryFields(SubrecordModule& m)
{
    using Kind = EntryField::Kind;
    // Both values come from baseinfo and are not columns of gongshang, so they stay out of
    // entryFields.
    m.employeeFields = { { "EmployDate", "InDateEdt", "Lblindate", "入本单位时间", true },
        { "Department", "DeptEdt", "Lbldept1", "部    门", true } };
    // An injury is recorded for former staff too.
    m.lookupCurrentOnly = false;
    // "休养时间" is a length of time in words, not a date.
    m.entryFields = { { "Shang_Date", "ShangDateEdt", "受伤时间", Kind::Date, "请填写工伤受伤时间！" },
        { "Shang_Degree", "ShangDegreeEdt", "受伤程度" }, { "Xiuyang_Date", "XiuYangDateEdt", "休养时间" },
        { "Hui_Degree", "HuiFuDegreeEdt", "恢复程度" }, { "SG_Date", "SGDateEdt", "上岗时间", Kind::Date } };
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "gongshang";
    m.listWindow = "Tfrmgongshang";
    m.listCaption = "工伤情况管理";
    m.entryDialog = "Tfrmgongshang_add";
    m.addCaption = "工伤情况录入";
    m.editCaption = "工伤情况修改";
    m.searchDialog = "Tfrmgongshang_search";
    m.searchCaption = "查询系统";
    m.searchGroup = "工伤信息查询";
    m.rights = { "gongshang", "gongshang_add", "gongshang_edit", "gongshang_delete", "gongshang_edit_report" };
    m.texts.nothingToEdit = "没有要修改的工伤情况数据！";
    m.texts.nothingToDelete = "没有要删除的工伤情况数据！";
    m.texts.deleteAfter = "〗的本条工伤记录吗？";
    m.texts.savedAfterAdd = "工伤情况资料录入成功！";
    m.texts.savedAfterEdit = "该人员的工伤情况信息修改成功！";
    m.texts.exportQuestion = "确实要导出工伤情况信息到EXCEL文件吗？";
    m.texts.exportFileName = "工伤情况资料";
    // EmployDate and Department, paired here with names for the report, are the same two employee
    // columns that the entry dialog shows.
    m.report = { "gongshang.rmf", { { "Meo_Indate", "EmployDate" }, { "Meo_Dept1", "Department" } } };
    addColumns(m);
    addSearch(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& InjuryModule::descriptor()
{
    // The first call builds the module; later calls return the same object, which lives until the
    // program ends.
    static const SubrecordModule module = build();
    return module;
}
