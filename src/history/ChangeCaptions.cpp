/*
 * Turns stored history entries into the words the user reads, and lists the kinds and tables a
 * filter can offer. kTables feeds the table captions and, joined with the action words, the names
 * of entries written without a kind. ChangeKind::all() builds such names and unnamedRows()
 * resolves them back to table and action, so both must join caption and action exactly as
 * ChangeCaptions::kind() does. Bookkeeping updates are recognised from their columns, which
 * overrides the stored kind and operator.
 */
#include "history/ChangeCaptions.h"

#include "base/FieldCatalogue.h"
#include "db/BookkeepingColumns.h"
#include "history/ChangeHistory.h"
#include "history/ColumnCaptions.h"

namespace {

// The order here is the order in which tables() returns the tables. A table that is not listed
// shows under its raw name and adds no kinds to ChangeKind::all().
const std::pair<const char*, const char*> kTables[] = { { "baseinfo", "人员档案" }, { "ldht", "劳动合同" },
    { "qingjia", "请销假情况" }, { "gongzi", "工资收入" }, { "dfgl", "党费管理" }, { "zhengjian", "证件资料" },
    { "peixun", "日常培训" }, { "gangwei", "岗位情况" }, { "gongshang", "工伤情况" }, { "personchang", "员工调动" },
    { "lzda", "员工离职" }, { "fzda", "员工复职" }, { "address", "通讯录" }, { "daily", "日常记事" },
    { "nation_set", "民族类型" }, { "marriage_set", "婚姻状况" }, { "polity_set", "政治面貌" },
    { "literacy_set", "文化程度" }, { "specialty_set", "所学专业" }, { "ligang_set", "离职原因" },
    { "technical_set", "职称类型" }, { "business_set", "职务类型" }, { "worktype_set", "工种类型" },
    { "department_set", "部门" }, { "operator", "操作员" }, { "baseset", "系统参数" }, { "zdsz", "自定义项目名称" },
    { "fieldshow", "表格列设置" }, { "ybqh", "邮编区号" }, { "change_history", "变更记录" },
    { "field_class", "字段分类" }, { "sensitive_reveal", "显示敏感信息" }, { "dacl_class", "档案材料类别" },
    { "dacl", "档案材料" }, { "dacl_page", "档案材料页面" } };

// The sub-record modules whose own saves name their kind ("劳动合同新增"), and the actions
// they offer.
const std::pair<const char*, const char*> kModuleActions[] = { { "ldht", "新增|修改|删除" },
    { "qingjia", "新增|修改|删除|销假" }, { "gongzi", "新增|修改|删除" }, { "dfgl", "新增|修改|删除" },
    { "zhengjian", "新增|修改|删除" }, { "peixun", "新增|修改|删除" }, { "gangwei", "新增|修改|删除" },
    { "gongshang", "新增|修改|删除" }, { "address", "新增|修改|删除" }, { "daily", "新增|修改|删除" } };

// The codes combined with every table caption. Another code, such as "S", gets the fallback word
// in ChangeCaptions::action() and is not among the generated kinds.
const char* const kActions[] = { "I", "U", "D" };

// True for an update whose changed columns are all bookkeeping ones. One ordinary column among
// them makes the whole entry an ordinary change.
bool onlyBookkeeping(const ChangeEntry& entry)
{
    // Without the check for an empty list, an update with no recorded fields would pass the loop
    // below and count as bookkeeping.
    if (entry.action != QLatin1String("U") || entry.fields.isEmpty())
        return false;
    for (const ChangeField& field : entry.fields) {
        if (!isBookkeepingColumn(entry.table, field.column))
            return false;
    }
    return true;
}

} // namespace

QString ChangeKind::ofModule(const QString& module, const QString& action)
{
    return module + action;
}

QStringList ChangeKind::all()
{
    // The fixed kinds come first, then the module kinds, then the generated ones, with Bookkeeping
    // last.
    QStringList kinds { Registration, Editing, Deletion, Import, Seniority, Transfer, Resignation, Reinstatement,
        ArchiveDeletion, ReferenceList, Departments, Operators, Rights, Password, Parameters, Captions, GridLayout,
        Initialisation, Restore, BreakExamined, FieldClasses, Reveal, PersonnelFile, MaterialClasses };
    // For "qingjia" this adds "请销假情况新增", "请销假情况修改", "请销假情况删除" and "请销假情况销假". The last has no
    // action code of its own, so the loop over kActions could not produce it.
    for (const auto& [table, actions] : kModuleActions) {
        for (const QString& action : QString::fromUtf8(actions).split(QLatin1Char('|')))
            kinds << ofModule(ChangeCaptions::table(QLatin1String(table)), action);
    }
    // What an entry written without a kind shows: "系统参数修改".
    for (const auto& [table, caption] : ChangeCaptions::tables()) {
        for (const char* action : kActions) {
            // "ldht" with "I" gives "劳动合同新增", which the module loop has already added; the
            // contains() check keeps it from being listed twice.
            const QString kind = caption + ChangeCaptions::action(QLatin1String(action));
            if (!kinds.contains(kind))
                kinds << kind;
        }
    }
    kinds << Bookkeeping;
    return kinds;
}

// The reverse of caption plus action: "劳动合同新增" gives the single pair (ldht, I). A kind that no
// such pair spells, such as "Excel导入", gives an empty list.
QList<std::pair<QString, QString>> ChangeKind::unnamedRows(const QString& kind)
{
    QList<std::pair<QString, QString>> rows;
    for (const auto& [table, caption] : ChangeCaptions::tables()) {
        for (const char* action : kActions) {
            if (caption + ChangeCaptions::action(QLatin1String(action)) == kind)
                rows.append({ table, QLatin1String(action) });
        }
    }
    return rows;
}

QString ChangeCaptions::table(const QString& table)
{
    for (const auto& [name, caption] : kTables) {
        if (table == QLatin1String(name))
            return QString::fromUtf8(caption);
    }
    return table;
}

QList<std::pair<QString, QString>> ChangeCaptions::tables()
{
    QList<std::pair<QString, QString>> result;
    for (const auto& [name, caption] : kTables)
        result.append({ QLatin1String(name), QString::fromUtf8(caption) });
    return result;
}

QString ChangeCaptions::column(const QString& table, const QString& column)
{
    // Personnel columns take their caption from the field catalogue first; one that it lacks falls
    // through to ColumnCaptions like the columns of other tables.
    if (table == QLatin1String("baseinfo")) {
        if (const FieldDef* field = FieldCatalogue::find(column))
            return QString::fromUtf8(field->caption);
    }
    const QString caption = ColumnCaptions::of(table, column);
    return caption.isEmpty() ? QStringLiteral("其他项目") : caption;
}

QString ChangeCaptions::action(const QString& action)
{
    if (action == QLatin1String("I"))
        return QStringLiteral("新增");
    if (action == QLatin1String("U"))
        return QStringLiteral("修改");
    if (action == QLatin1String("D"))
        return QStringLiteral("删除");
    return QStringLiteral("新的记录段");
}

QString ChangeCaptions::kind(const ChangeEntry& entry)
{
    // Tested before the stored kind, so a bookkeeping update shows as such even when its writer
    // named a kind.
    if (onlyBookkeeping(entry))
        return ChangeKind::Bookkeeping;
    if (!entry.kind.isEmpty())
        return entry.kind;
    return table(entry.table) + action(entry.action);
}

QString ChangeCaptions::operatorName(const ChangeEntry& entry)
{
    return onlyBookkeeping(entry) ? QStringLiteral("程序") : entry.operatorName;
}

QString ChangeCaptions::value(const ChangeField::Value& value)
{
    // An empty text reads the same as Null, so a change from one to the other shows "（空）" on both
    // sides.
    if (value.kind == ChangeField::Kind::Text && value.text.isEmpty())
        return QStringLiteral("（空）");
    switch (value.kind) {
    case ChangeField::Kind::Null:
        return QStringLiteral("（空）");
    case ChangeField::Kind::Blob:
        // For a blob, `text` is shown as a check value, cut to its first 16 characters.
        return QStringLiteral("照片（校验值 %1）").arg(value.text.left(16));
    case ChangeField::Kind::Secret:
        return QStringLiteral("（保密）");
    default:
        return value.text;
    }
}

QString ChangeCaptions::fieldLine(const QString& table, const ChangeField& field)
{
    const QString caption = column(table, field.column);
    // Must come before the general line: a secret on either side replaces the whole text, so
    // neither the caption nor the other side's value appears.
    if (field.before.kind == ChangeField::Kind::Secret || field.after.kind == ChangeField::Kind::Secret)
        return QStringLiteral("密码已修改");
    // The new value is tested first. Blob to blob and nothing to blob both read as changed; a blob
    // on the old side alone reads as removed.
    if (field.after.kind == ChangeField::Kind::Blob)
        return QStringLiteral("%1：照片已更改（新照片校验值 %2）").arg(caption, field.after.text.left(16));
    if (field.before.kind == ChangeField::Kind::Blob)
        return QStringLiteral("%1：照片已删除").arg(caption);
    return QStringLiteral("%1：%2 → %3").arg(caption, value(field.before), value(field.after));
}

QString ChangeCaptions::summary(const ChangeEntry& entry)
{
    if (entry.action == QLatin1String("I"))
        return QStringLiteral("新增记录");
    // For a deletion the count is the number of columns recorded with the entry, not a number of
    // rows.
    if (entry.action == QLatin1String("D"))
        return QStringLiteral("删除记录（%1 项）").arg(entry.fields.size());
    if (entry.action == QLatin1String("S"))
        return QStringLiteral("新的记录段");
    return QStringLiteral("修改 %1 项").arg(entry.fields.size());
}
