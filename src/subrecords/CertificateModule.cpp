/*
 * Builds the one SubrecordModule value that describes the zhengjian table. On the first call of
 * descriptor(), build() sets the names, rights and messages, then hands the module to four add
 * functions for the columns, search items, due lists and entry fields. Those four share the
 * helpers for the numbered review columns, so a review date has the same column name and caption
 * wherever it turns up.
 */
#include "subrecords/CertificateModule.h"

#include "subrecords/SubrecordModule.h"

namespace {

// Indexed by n - 1, so n must lie in 1 to 4, the range of the loops below. A further review needs
// its word here before a loop is widened.
const char* const kOrdinals[] = { "一", "二", "三", "四" };

QString ordinal(int n)
{
    return QString::fromUtf8(kOrdinals[n - 1]);
}

QString reviewCaption(int n)
{
    return QStringLiteral("第%1次复审时间").arg(ordinal(n));
}

// The column name without its table: review(2) gives "Z_Fu2", which reviewCaption(2) titles
// "第二次复审时间". Callers put "zhengjian." in front where the qualified name is wanted.
QString review(int n)
{
    return QStringLiteral("Z_Fu%1").arg(n);
}

void addColumns(SubrecordModule& m)
{
    m.columns = { { "zhengjian.BID", "BID", "编号", 70 }, { "baseinfo.Name", "Name", "姓名", 74 },
        { "zhengjian.Z_Name", "Z_Name", "证件名称", 100 }, { "zhengjian.Z_ID", "Z_ID", "证件编号", 110 },
        { "zhengjian.Z_Limit", "Z_Limit", "有效期", 70 }, { "zhengjian.Z_Fa", "Z_Fa", "发放部门", 120 } };
    for (int n = 1; n <= 4; ++n)
        m.columns.push_back({ "zhengjian." + review(n), review(n), reviewCaption(n), 100, GridValueKind::Date });
    m.columns.push_back({ "zhengjian.Z_GL", "Z_GL", "复审说明", 120 });
    m.footer = { { "zhengjian.BID", GridFooterCell::Kind::Text, "合计:", {} },
        { "baseinfo.Name", GridFooterCell::Kind::Count, {}, {} } };
}

// Z_Limit keeps the default kind here, as in the columns and entry fields, so only the four review
// dates are searched as a range.
void addSearch(SubrecordModule& m)
{
    m.searchItems = { { "编号", "zhengjian.BID" }, { "姓名", "baseinfo.Name" }, { "证件名称", "zhengjian.Z_Name" },
        { "证件编号", "zhengjian.Z_ID" }, { "有效期", "zhengjian.Z_Limit" }, { "发放部门", "zhengjian.Z_Fa" } };
    for (int n = 1; n <= 4; ++n)
        m.searchItems.append({ reviewCaption(n), "zhengjian." + review(n), SearchItem::Kind::DateRange });
    m.searchItems.append(SearchItem { "复审说明", "zhengjian.Z_GL" });
}

void addReviewLists(SubrecordModule& m)
{
    DueReminders due { "AlertBtn", "复审提醒", "证件复审到期提醒", "alerzhen", {}, {} };
    for (int n = 1; n <= 4; ++n) {
        due.lists.append({ QStringLiteral("第%1次复审到期提醒").arg(ordinal(n)), "zhengjian." + review(n),
            QStringLiteral("没有即将到期的要第%1次复审证件！").arg(ordinal(n)) });
    }
    // Assigned after the loop because this copies due; a list appended later would not reach the
    // module.
    m.due = due;
}

void addEntryFields(SubrecordModule& m)
{
    using Kind = EntryField::Kind;
    m.entryFields
        = { { "Z_Name", "ZJNameEdt", "证件名称", Kind::Text, "请填写证件名称！" }, { "Z_ID", "ZJIDEdt", "证件编号" },
              { "Z_Limit", "ZJYouXiaoDateEdt", "有 效 期" }, { "Z_Fa", "ZJFaFangEdt", "发放部门" } };
    for (int n = 1; n <= 4; ++n)
        m.entryFields.append({ review(n), QStringLiteral("ZJFuSheng%1DT").arg(n), reviewCaption(n), Kind::Date });
    m.entryFields.append(EntryField { "Z_GL", "ZJMemoEdt", "复审说明" });
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "zhengjian";
    m.listWindow = "Tfrmzhengjian";
    m.listCaption = "证件信息管理";
    m.entryDialog = "Tfrmzhengjian_add";
    m.addCaption = "证件信息录入";
    m.editCaption = "证件信息修改";
    m.searchDialog = "Tfrmzhengjian_search";
    m.searchCaption = "系统查询";
    m.searchGroup = "证件信息查询";
    m.rights = { "zhengjian", "zhengjian_add", "zhengjian_edit", "zhengjian_delete", "zhengjian_edit_report" };
    m.texts.nothingToEdit = "没有要修改的证件资料！";
    m.texts.nothingToDelete = "没有要删除的证件资料！";
    m.texts.deleteAfter = "〗的本条证件记录吗？";
    m.texts.savedAfterAdd = "证件信息资料录入成功！";
    m.texts.savedAfterEdit = "该人员的证件信息修改成功！";
    m.texts.exportQuestion = "确实要导出证件信息资料到EXCEL文件吗？";
    m.texts.exportFileName = "证件信息资料";
    m.report = { "zhengjian.rmf" };
    addColumns(m);
    addSearch(m);
    addReviewLists(m);
    addEntryFields(m);
    return m;
}

} // namespace

const SubrecordModule& CertificateModule::descriptor()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const SubrecordModule module = build();
    return module;
}
