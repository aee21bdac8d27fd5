/*
 * Describes the ldht table as a SubrecordModule and adds a check of the probation date before a
 * record is written. build() sets the fixed texts, lets the add functions fill in columns, search
 * items, due lists and entry fields, and installs checkProbation() as the hook. The renewals are
 * numbered column pairs, Start1 and End1 up to Start5 and End5, so the same loop from 1 to 5
 * appears in each add function. The check itself only converts the typed dates; the rule is left
 * to ProbationLimit.
 */
#include "subrecords/ContractModule.h"

#include "base/DateEntry.h"
#include "subrecords/ProbationLimit.h"
#include "subrecords/SubrecordModule.h"

namespace {

// Read with n - 1, so n must lie in 1 to 5; the array and the loops have to grow together.
const char* const kOrdinals[] = { "一", "二", "三", "四", "五" };

QString renewalStart(int n)
{
    return QStringLiteral("第%1次续签时间").arg(QString::fromUtf8(kOrdinals[n - 1]));
}

// Captions the column End<n>: renewalEnd(3) gives "第三次续签终止时间" and belongs to End3, as
// renewalStart(3) belongs to Start3.
QString renewalEnd(int n)
{
    return QStringLiteral("第%1次续签终止时间").arg(QString::fromUtf8(kOrdinals[n - 1]));
}

void addColumns(SubrecordModule& m)
{
    m.columns = { { "ldht.BID", "BID", "编号", 70 }, { "baseinfo.Name", "Name", "姓名", 74 },
        { "baseinfo.EmployDate", "EmployDate", "入本单位时间", 100, GridValueKind::Date, "EmployDate" },
        { "ldht.StartDate", "StartDate", "签订劳动合同时间", 110, GridValueKind::Date },
        { "ldht.EndDate", "EndDate", "劳动合同终止时间", 110, GridValueKind::Date } };
    // Start and end are added in the same pass, so each renewal's two dates stand side by side:
    // Start1, End1, Start2, End2 and so on.
    for (int n = 1; n <= 5; ++n) {
        m.columns.push_back({ QStringLiteral("ldht.Start%1").arg(n), QStringLiteral("Start%1").arg(n), renewalStart(n),
            100, GridValueKind::Date });
        m.columns.push_back({ QStringLiteral("ldht.End%1").arg(n), QStringLiteral("End%1").arg(n), renewalEnd(n), 120,
            GridValueKind::Date });
    }
    m.columns.push_back({ "ldht.Cizhi", "Cizhi", "辞职说明", 150 });
    m.columns.push_back({ "ldht.Syqz", "Syqz", "试用期至", 100, GridValueKind::Date });
    m.footer = { { "ldht.BID", GridFooterCell::Kind::Text, "合计:", {} },
        { "baseinfo.Name", GridFooterCell::Kind::Count, {}, {} } };
}

void addSearch(SubrecordModule& m)
{
    using Kind = SearchItem::Kind;
    m.searchItems = { { "编号", "ldht.BID" }, { "姓名", "baseinfo.Name" },
        { "入本单位时间", "baseinfo.EmployDate", Kind::DateRange },
        { "签订劳动合同时间", "ldht.StartDate", Kind::DateRange },
        { "劳动合同终止时间", "ldht.EndDate", Kind::DateRange } };
    for (int n = 1; n <= 5; ++n) {
        m.searchItems.append({ renewalStart(n), QStringLiteral("ldht.Start%1").arg(n), Kind::DateRange });
        m.searchItems.append({ renewalEnd(n), QStringLiteral("ldht.End%1").arg(n), Kind::DateRange });
    }
    m.searchItems.append(SearchItem { "辞职说明", "ldht.Cizhi" });
    m.searchItems.append(SearchItem { "试用期至", "ldht.Syqz", Kind::DateRange });
}

void addDueLists(SubrecordModule& m)
{
    // The first list watches the end of the original contract. The loop adds one for the end of
    // each renewal and the probation list comes last, which makes seven.
    DueReminders due { "AlertBtn", "到期提醒", "合同到期提醒", "alerhetong", {},
        { { "劳动合同到期提醒", "ldht.EndDate", "没有即将到期的人员劳动合同！" } } };
    for (int n = 1; n <= 5; ++n) {
        QString ordinal = QString::fromUtf8(kOrdinals[n - 1]);
        due.lists.append({ QStringLiteral("第%1次续签到期提醒").arg(ordinal), QStringLiteral("ldht.End%1").arg(n),
            QStringLiteral("没有即将到期的第%1次续签合同！").arg(ordinal) });
    }
    DueReminders::List probation { "转正提醒", "ldht.Syqz", "没有试用期即将结束的人员！" };
    // Probation gets a period setting of its own, apart from the "alerhetong" given to the
    // reminders as a whole. It must be set before the append, which copies the list.
    probation.periodSetting = "alerzhuanzheng";
    due.lists.append(probation);
    m.due = due;
}

void addEntryFields(SubrecordModule& m)
{
    using Kind = EntryField::Kind;
    // EmployDate is a baseinfo column, so it is listed with the employee's fields and not among
    // the entry fields, which are columns of ldht.
    m.employeeFields = { { "EmployDate", "InDateEdt", "Lblrbdwsj", "入本单位时间", true } };
    m.entryFields = { { "StartDate", "StartDateEdt", "签订劳动合同时间", Kind::Date, "请填写签订劳动合同时间！" },
        { "EndDate", "EndDateEdt", "劳动合同终止时间", Kind::Date, "请填写劳动合同终止时间！" } };
    for (int n = 1; n <= 5; ++n) {
        m.entryFields.append(
            { QStringLiteral("Start%1").arg(n), QStringLiteral("Start%1Edt").arg(n), renewalStart(n), Kind::Date });
        m.entryFields.append(
            { QStringLiteral("End%1").arg(n), QStringLiteral("End%1Edt").arg(n), renewalEnd(n), Kind::Date });
    }
    m.entryFields.append(EntryField { "Cizhi", "CizhiEdt", "辞职说明" });
    m.entryFields.append({ "Syqz", "SyqzEdt", "试用期至", Kind::Date });
}

// The probation may not exceed what the contract's term allows.
std::optional<Refusal> checkProbation(Database&, const SubrecordEntry& entry)
{
    // Text that does not parse becomes an invalid date. ProbationLimit takes an invalid end as a
    // contract without a fixed end, and refuses nothing when the start or the probation date is
    // invalid.
    auto date = [&entry](const char* column) {
        return DateEntry::parse(entry.value(QLatin1String(column))).value_or(QDate());
    };
    // Only the original term counts here, not the renewals. With 2025-01-01 to 2025-12-31 the
    // limit is two months, so a Syqz of 2025-02-28 passes and 2025-03-01 is refused.
    std::optional<QString> problem = ProbationLimit::refusal(date("StartDate"), date("EndDate"), date("Syqz"));
    if (!problem)
        return std::nullopt;
    // "SyqzEdt" is the name addEntryFields() gives the probation field; the two must be changed
    // together.
    return Refusal { *problem, QStringLiteral("提醒"), Refusal::Icon::Warning, QStringLiteral("SyqzEdt") };
}

SubrecordModule build()
{
    SubrecordModule m;
    m.table = "ldht";
    m.listWindow = "Tfrmldht";
    m.listCaption = "劳动合同管理";
    m.entryDialog = "Tfrmldht_add";
    m.addCaption = "劳动合同信息录入";
    m.editCaption = "劳动合同信息修改";
    m.searchDialog = "Tfrmldht_search";
    m.searchCaption = "查询系统";
    m.searchGroup = "劳动合同信息查询";
    m.rights = { "hetong", "hetong_add", "hetong_edit", "hetong_delete", "hetong_edit_report" };
    m.texts.nothingToEdit = "没有要修改的劳动合同资料！";
    m.texts.nothingToDelete = "没有要删除的劳动合同资料！";
    m.texts.deleteAfter = "〗的本条劳动合同记录吗？";
    m.texts.savedAfterAdd = "劳动合同资料录入成功！";
    m.texts.savedAfterEdit = "该人员的劳动合同信息修改成功！";
    m.texts.exportQuestion = "确实要导出劳动合同信息到EXCEL文件吗？";
    m.texts.exportFileName = "劳动合同管理资料";
    m.report = { "ldht.rmf", { { "Meo_Indate", "EmployDate" } } };
    addColumns(m);
    addSearch(m);
    addDueLists(m);
    addEntryFields(m);
    m.hooks.beforeWrite = checkProbation;
    return m;
}

} // namespace

const SubrecordModule& ContractModule::descriptor()
{
    static const SubrecordModule module = build();
    return module;
}
