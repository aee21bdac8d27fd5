/*
 * Builds the fixed descriptor that sets up the shared list, entry and search dialogs for the table
 * gongzi. build() fills in the names, rights, texts and search items, then addColumns() and
 * addEntryFields() add the list columns and the inputs. Both loop over the same month numbers
 * through month(), so a month's list column and its input refer to the same table column.
 * descriptor() hands out the single finished object.
 */
#include "subrecords/SalaryModule.h"

#include "subrecords/SubrecordModule.h"

namespace {

// The number is not padded: 1 gives Gz1 and 12 gives Gz12. The result goes into the SQL as a
// column name, so it must match the table exactly.
QString month(int n)
{
    return QStringLiteral("Gz%1").arg(n);
}

QString monthCaption(int n)
{
    return QStringLiteral("%1月份工资").arg(n);
}

void addColumns(SubrecordModule& m)
{
    m.columns = { { "gongzi.BID", "BID", "编号", 70 }, { "baseinfo.Name", "Name", "姓名", 74 },
        { "baseinfo.Department", "Department", "部门", 120, GridValueKind::Text, "Department" },
        { "baseinfo.EmployDate", "EmployDate", "入本单位时间", 90, GridValueKind::Date, "EmployDate" } };
    for (int n = 1; n <= 12; ++n)
        m.columns.push_back(
            { "gongzi." + month(n), month(n), monthCaption(n), 70, GridValueKind::Money, {}, false, "amount" });
    m.footer = { { "gongzi.BID", GridFooterCell::Kind::Text, "合计:", {} },
        { "baseinfo.Name", GridFooterCell::Kind::Count, {}, {} } };
}

void addEntryFields(SubrecordModule& m)
{
    m.employeeFields = { { "EmployDate", "InDateEdt", "LblIndate", "入本单位时间", true },
        { "Department", "DeptEdt", "lbldept1", "部    门", true } };
    // Drops the sflz=0 filter from SubrecordStore::lookup(); the check made on saving still
    // applies it.
    m.lookupCurrentOnly = false;
    // Two columns, January left and February right, and so on down.
    for (int n = 1; n <= 12; ++n) {
        EntryField amount { month(n), month(n) + "Edt", monthCaption(n), EntryField::Kind::Money };
        amount.initial = EntryField::Default::Zero;
        m.entryFields.append(amount);
    }
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "gongzi";
    m.listWindow = "Tfrmgongzi";
    m.listCaption = "工资收入管理";
    m.entryDialog = "Tfrmgongzi_add";
    m.addCaption = "工资收入信息录入";
    m.editCaption = "工资收入信息修改";
    m.searchDialog = "Tfrmgongzi_search";
    m.searchCaption = "系统查询";
    m.searchGroup = "工资信息查询";
    m.rights = { "gongzi", "gongzi_add", "gongzi_edit", "gongzi_delete", "gongzi_edit_report" };
    m.texts.nothingToEdit = "没有要修改的工资信息数据！";
    m.texts.nothingToDelete = "没有要删除的工资收入信息数据！";
    m.texts.deleteAfter = "〗的本条工资收入信息记录吗？";
    m.texts.savedAfterAdd = "工资收入记录录入成功！";
    m.texts.savedAfterEdit = "该人员的工资收入信息修改成功！";
    m.texts.exportQuestion = "确实要导出工资收入信息到EXCEL文件吗？";
    m.texts.exportFileName = "工资收入资料";
    m.report = { "gongzi.rmf", { { "Meo_Indate", "EmployDate" }, { "Meo_Dept1", "Department" } } };
    using Kind = SearchItem::Kind;
    m.searchItems = { { "编号", "gongzi.BID" }, { "姓名", "baseinfo.Name" },
        { "入本单位时间", "baseinfo.EmployDate", Kind::DateRange }, { "部门", "baseinfo.Department" } };
    addColumns(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& SalaryModule::descriptor()
{
    // Built on the first call and kept until the program ends, so classes that hold only a
    // reference to it can rely on it.
    static const SubrecordModule module = build();
    return module;
}
