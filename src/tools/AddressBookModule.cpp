/*
 * Describes the address book as data: its table, windows, texts, tools, columns, search items and
 * entry fields. The build step fills one module value, partly through the helper functions, and
 * descriptor() keeps it for the rest of the program. The daily notes copy some of these settings,
 * so a change here can show up there as well.
 */
#include "tools/AddressBookModule.h"

#include "subrecords/SubrecordModule.h"

namespace {

void addColumns(SubrecordModule& m)
{
    m.columns = { { "address.name", "Name", "姓名", 90 }, { "address.sex", "sex", "性别", 56 },
        { "address.OfficePhone", "OfficePhone", "办公电话", 110 },
        { "address.HomePhone", "HomePhone", "住宅电话", 110 },
        { "address.MobilePhone", "MobilePhone", "手机号码", 110 }, { "address.OICQ", "OICQ", "QQ号码", 100 },
        { "address.Email", "Email", "电子邮箱", 120 }, { "address.Memo", "Memo", "备注", 150 } };
    // The total label stands under the name column and the count under the column next to it, so
    // the two read as one line.
    m.footer = { { "address.name", GridFooterCell::Kind::Text, "合计：", {} },
        { "address.sex", GridFooterCell::Kind::Count, {}, {} } };
    // The order here is separate from the column order: QQ number and e-mail come before the phone
    // numbers.
    m.searchItems = { { "姓名", "address.name" }, { "性别", "address.sex" }, { "QQ号码", "address.OICQ" },
        { "电子邮箱", "address.Email" }, { "住宅电话", "address.HomePhone" }, { "办公电话", "address.OfficePhone" },
        { "手机号码", "address.MobilePhone" }, { "备注", "address.Memo" } };
}

// No report design and no inner rights: the bar of the office tools.
void addTools(SubrecordModule& m)
{
    using Kind = ToolCommand::Kind;
    // The daily notes take over this list as it is, so a button added or removed here changes
    // their bar too.
    m.tools = { { Kind::Add, "AddBtn", "新增", {} }, { Kind::Edit, "EditBtn", "修改", {} },
        { Kind::Delete, "DeleteBtn", "删除", {} }, { Kind::Separator, {}, {}, {} },
        { Kind::Search, "SearchBtn", "查找", {} }, { Kind::Refresh, "RefreshBtn", "刷新", {} },
        { Kind::Export, "ToExcelBtn", "导出Excel", {} }, { Kind::Print, "PrintBtn", "打印", {} },
        { Kind::Separator, {}, {}, {} }, { Kind::Close, "CloseBtn", "关闭", {} } };
}

void addEntryFields(SubrecordModule& m)
{
    using Kind = EntryField::Kind;
    // The name is the one field here that carries a message for being left blank, and the one with
    // a message against quotation marks.
    EntryField name { "name", "NameEdt", "姓        名", Kind::Text, "请填写姓名！", "提示" };
    name.noQuoteText = "姓名中不能出现引号！";
    // fromEmployee names the employee field that supplies this entry. Name, sex, office phone,
    // mobile phone and e-mail have one; home phone, QQ number and memo have none, so they name
    // nothing to take over from a picked employee.
    name.fromEmployee = "Name";
    EntryField sex { "sex", "SexCmb", "性        别", Kind::Choice };
    sex.choices = { "男", "女" };
    sex.freeText = true;
    sex.fromEmployee = "Sex";
    EntryField office { "OfficePhone", "BussPhoneEdt", "办公电话" };
    office.fromEmployee = "Phone1";
    EntryField home { "HomePhone", "HousePhoneEdt", "住宅电话" };
    EntryField mobile { "MobilePhone", "MoblePhoneEdt", "手机号码" };
    mobile.fromEmployee = "Mobile";
    EntryField qq { "OICQ", "QQEdt", "QQ  号码" };
    EntryField email { "Email", "EmailEdt", "电子邮箱" };
    email.fromEmployee = "Email";
    EntryField memo { "Memo", "MemoEdt", "备        注" };
    m.entryFields = { name, sex, office, home, mobile, qq, email, memo };
    m.pickerButton = PickerButton { "BtnSelect", "点击选择" };
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "address";
    // An entry is not tied to an employee record; the picker button set in addEntryFields() is
    // just a help for filling in the fields.
    m.employeeLink = false;
    m.listWindow = "TfrmTXL";
    m.listCaption = "人员通讯录";
    m.listHint = "双击修改，单击列表头进行排序";
    m.entryDialog = "Tfrmtxl_add";
    m.addCaption = "新增人员通讯录";
    m.editCaption = "修改人员通讯录";
    m.searchDialog = "Tfrmtxl_search";
    m.searchCaption = "查找";
    m.searchGroup = "人员通讯录查询";
    m.rights.open = "tongxunlu";
    addTools(m);
    m.texts.nothingToEdit = "表格内没有要修改的人员通讯录数据！";
    m.texts.nothingToDelete = "表格内没有要删除的人员通讯录数据！";
    m.texts.deleteText = "确实要删除选中的这条通讯录数据吗？";
    // These three texts do not mention the address book, and the daily notes reuse them unchanged.
    // Keep them neutral.
    m.texts.savedAfterAdd = "保存成功！";
    m.texts.savedAfterEdit = "修改成功！";
    m.texts.savedCaption = "提醒";
    m.texts.exportQuestion = "确实要导出通讯录信息到EXCEL文件吗？";
    m.texts.exportFileName = "通讯录信息";
    m.saveButtonName = "BtnSave";
    m.saveButtonText = "保存(&S)";
    m.cancelButtonName = "BtnExit";
    m.cancelButtonText = "退出(&X)";
    m.report.templateFile = "txl.rmf";
    m.report.countObject = "Meo_hj";
    m.report.countPrefix = "人员数：";
    addColumns(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& AddressBookModule::descriptor()
{
    // Built on the first call and then shared, so the reference stays valid until the program
    // ends. Being a local static, it is complete even when another module asks for it while
    // building its own descriptor.
    static const SubrecordModule module = build();
    return module;
}
