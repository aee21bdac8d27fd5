#include "history/ChangeCaptions.h"

#include "history/ChangeHistory.h"
#include "records/FieldCatalogue.h"

namespace {

const std::pair<const char*, const char*> kTables[] = { { "baseinfo", "人员档案" }, { "ldht", "劳动合同" },
    { "qingjia", "请销假情况" }, { "gongzi", "工资收入" }, { "dfgl", "党费管理" }, { "zhengjian", "证件资料" },
    { "peixun", "日常培训" }, { "gangwei", "岗位情况" }, { "gongshang", "工伤情况" }, { "personchang", "员工调动" },
    { "lzda", "员工离职" }, { "fzda", "员工复职" }, { "address", "通讯录" }, { "daily", "日常记事" },
    { "nation_set", "民族类型" }, { "marriage_set", "婚姻状况" }, { "polity_set", "政治面貌" },
    { "literacy_set", "文化程度" }, { "specialty_set", "所学专业" }, { "ligang_set", "离职原因" },
    { "technical_set", "职称类型" }, { "business_set", "职务类型" }, { "worktype_set", "工种类型" },
    { "department_set", "部门" }, { "operator", "操作员" }, { "baseset", "系统参数" }, { "zdsz", "自定义项目名称" },
    { "fieldshow", "表格列设置" }, { "ybqh", "邮编区号" }, { "change_history", "变更记录" },
    { "dacl_class", "档案材料类别" }, { "dacl", "档案材料" }, { "dacl_page", "档案材料页面" } };

// Columns outside the record whose names say little; the rest show as they are named.
const std::pair<const char*, const char*> kColumns[] = { { "userpass", "密码" }, { "username", "操作员名" },
    { "previous_hash", "原变更链末尾校验值" }, { "previous_entries", "原变更记录条数" }, { "safety_copy", "数据副本" },
    { "restored_from", "恢复自" }, { "StartDate", "签订劳动合同时间" }, { "EndDate", "劳动合同终止时间" },
    { "Qjrq", "请假日期" }, { "Qjts", "请假天数" }, { "Yuanyin", "请假原因" }, { "Pizhunren", "批准领导" },
    { "Xjrq", "销假日期" }, { "Zt", "是否销假" }, { "JF_StartDate", "缴费起始时间" }, { "JF_EndDate", "缴费截止时间" },
    { "JF_Money", "缴费金额" }, { "Ljjfcs", "累计缴费次数" }, { "ChangDate", "调动日期" }, { "OldDeaPart", "原部门" },
    { "NewDeaPart", "新部门" }, { "LZ_Date", "离职日期" }, { "LZ_YY", "离职原因" }, { "Fz_Date", "复职日期" },
    { "Fz_Reson", "复职原因" }, { "department", "部门名称" }, { "zd_name", "项目名称" }, { "f_width", "列宽" },
    { "index_id", "列位置" }, { "is_show", "显示" }, { "class_code", "类号" }, { "fh", "份号" }, { "clmc", "材料名称" },
    { "xcsj", "材料形成时间" }, { "ys", "页数" }, { "bz", "备注" }, { "clid", "所属材料" }, { "xh", "页序" },
    { "obj", "页面对象" }, { "sha256", "页面校验值(SHA-256)" }, { "rotation", "旋转角度" } };

} // namespace

QString ChangeKind::ofModule(const QString& module, const QString& action)
{
    return module + action;
}

QStringList ChangeKind::all()
{
    return { Registration, Editing, Deletion, Import, Seniority, Transfer, Resignation, Reinstatement, ArchiveDeletion,
        ReferenceList, Departments, Operators, Rights, Password, Parameters, Captions, GridLayout, Initialisation,
        Restore, PersonnelFile, MaterialClasses };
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
    if (table == QLatin1String("baseinfo")) {
        if (const FieldDef* field = FieldCatalogue::find(column))
            return QString::fromUtf8(field->caption);
    }
    for (const auto& [name, caption] : kColumns) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(caption);
    }
    return column;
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
    if (!entry.kind.isEmpty())
        return entry.kind;
    return table(entry.table) + action(entry.action);
}

QString ChangeCaptions::value(const ChangeField::Value& value)
{
    switch (value.kind) {
    case ChangeField::Kind::Null:
        return QStringLiteral("（空）");
    case ChangeField::Kind::Blob:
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
    if (field.before.kind == ChangeField::Kind::Secret || field.after.kind == ChangeField::Kind::Secret)
        return QStringLiteral("密码已修改");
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
    if (entry.action == QLatin1String("D"))
        return QStringLiteral("删除记录（%1 项）").arg(entry.fields.size());
    if (entry.action == QLatin1String("S"))
        return QStringLiteral("新的记录段");
    return QStringLiteral("修改 %1 项").arg(entry.fields.size());
}
