/*
 * Describes the daily notes as data for the sub-record windows. The build step first fetches the
 * address book's descriptor and copies its hint, tools, texts and button labels, then replaces the
 * wording that belongs to the address book and adds its own columns and entry fields. The finished
 * value is kept by descriptor().
 */
#include "tools/DailyNotesModule.h"

#include "subrecords/SubrecordModule.h"
#include "tools/AddressBookModule.h"

namespace {

void addColumns(SubrecordModule& m)
{
    m.columns = { { "daily.DailyDate", "DailyDate", "记事日期", 90, GridValueKind::Date },
        { "daily.DailyType", "DailyType", "类别", 120 }, { "daily.DailyTitle", "DailyTitle", "标题", 150 },
        { "daily.Memo", "Memo", "内容", 260 } };
    m.footer = { { "daily.DailyDate", GridFooterCell::Kind::Text, "合计：", {} },
        { "daily.DailyType", GridFooterCell::Kind::Count, {}, {} } };
    // The date is searched as a range; the other three items use the default kind.
    m.searchItems = { { "记事日期", "daily.DailyDate", SearchItem::Kind::DateRange }, { "类别", "daily.DailyType" },
        { "标题", "daily.DailyTitle" }, { "内容", "daily.Memo" } };
}

void addEntryFields(SubrecordModule& m)
{
    using Kind = EntryField::Kind;
    // Several notes of one day are entered in a row: the date stays after an add.
    EntryField date { "DailyDate", "DTjsrq", "记事日期", Kind::DatePicker };
    date.initial = EntryField::Default::Today;
    date.keepAfterAdd = true;
    EntryField type { "DailyType", "Edtleibie", "类        别" };
    // The title is the one field with a message for being left blank.
    EntryField title { "DailyTitle", "Edtbiaoti", "标        题", Kind::Text, "请填写标题！", "提示" };
    EntryField note { "Memo", "Edtnerong", "内        容", Kind::Memo };
    m.entryFields = { date, type, title, note };
    // Must match the name of the category field above. With the date kept after an add, this is
    // the first field that needs new input.
    m.focusField = "Edtleibie";
}

SubrecordModule build()
{
    // The windows work as the address book's do.
    const SubrecordModule& addressBook = AddressBookModule::descriptor();
    SubrecordModule m;
    m.table = "daily";
    m.employeeLink = false;
    m.listWindow = "TfrmRCJS";
    m.listCaption = "日常记事";
    m.listHint = addressBook.listHint;
    m.entryDialog = "Tfrmrcjs_add";
    m.addCaption = "新增日常记事";
    m.editCaption = "修改日常记事";
    m.searchDialog = "Tfrmrcjs_search";
    m.searchCaption = "查找";
    m.searchGroup = "日常记事信息查询";
    m.rights.open = "richangjishi";
    m.tools = addressBook.tools;
    m.texts = addressBook.texts;
    // These replacements must follow the copy above, which would otherwise overwrite them. The
    // saved messages and their caption stay as in the address book.
    m.texts.nothingToEdit = "表格内没有要修改的日常记事数据！";
    m.texts.nothingToDelete = "表格内没有要删除的日常记事数据！";
    m.texts.deleteText = "确实要删除选中的这条日常记事数据吗？";
    m.texts.exportQuestion = "确实要导出日常记事信息到EXCEL文件吗？";
    m.texts.exportFileName = "日常记事资料";
    m.saveButtonName = addressBook.saveButtonName;
    m.saveButtonText = addressBook.saveButtonText;
    m.cancelButtonName = addressBook.cancelButtonName;
    m.cancelButtonText = addressBook.cancelButtonText;
    m.report.templateFile = "rcjs.rmf";
    m.report.countObject = "Meo_hj";
    m.report.countPrefix = "记录数：";
    addColumns(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& DailyNotesModule::descriptor()
{
    // The first call also builds the address book's descriptor if nothing has asked for it yet.
    static const SubrecordModule module = build();
    return module;
}
