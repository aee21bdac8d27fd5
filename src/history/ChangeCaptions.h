#pragma once

#include "db/ChangeFields.h"

#include <QString>
#include <QStringList>

struct ChangeEntry;

// The history's words for the user: the kinds of change that the write paths name, the
// tables and their columns, and how a stored value reads.
namespace ChangeKind {
inline const QString Registration = QStringLiteral("档案登记");
inline const QString Editing = QStringLiteral("档案修改");
inline const QString Deletion = QStringLiteral("档案删除");
inline const QString Import = QStringLiteral("Excel导入");
inline const QString Seniority = QStringLiteral("重新计算工龄");
inline const QString Transfer = QStringLiteral("员工调动");
inline const QString Resignation = QStringLiteral("员工离职");
inline const QString Reinstatement = QStringLiteral("员工复职");
inline const QString ArchiveDeletion = QStringLiteral("离职档案删除");
inline const QString ReferenceList = QStringLiteral("基本设置");
inline const QString Departments = QStringLiteral("部门设置");
inline const QString Operators = QStringLiteral("操作员管理");
inline const QString Rights = QStringLiteral("操作员授权");
inline const QString Password = QStringLiteral("修改口令");
inline const QString Parameters = QStringLiteral("参数设置");
inline const QString Captions = QStringLiteral("自定义项目名称");
inline const QString GridLayout = QStringLiteral("表格列设置");
inline const QString Initialisation = QStringLiteral("数据初始化");
inline const QString Restore = QStringLiteral("数据恢复");
inline const QString FieldClasses = QStringLiteral("字段分类设置");
inline const QString Reveal = QStringLiteral("显示敏感信息");
// What the program keeps for itself (entries written before it stopped recording them).
inline const QString Bookkeeping = QStringLiteral("程序记录");
// An administrator examined a break in the history's chain.
inline const QString BreakExamined = QStringLiteral("变更记录断开已核查");
inline const QString PersonnelFile = QStringLiteral("档案材料");
inline const QString MaterialClasses = QStringLiteral("档案材料类别设置");
// A sub-record module's own save: "劳动合同新增", "请销假情况销假".
QString ofModule(const QString& module, const QString& action);
// The kinds offered by the window's filter: every kind an entry can show.
QStringList all();
// The (table, action) rows whose entries, written without a kind, show this one.
QList<std::pair<QString, QString>> unnamedRows(const QString& kind);
} // namespace ChangeKind

class ChangeCaptions {
public:
    static QString table(const QString& table);
    // The tables the window's filter offers, as (table, caption).
    static QList<std::pair<QString, QString>> tables();
    // A column's caption; a column not known shows as "其他项目", never by its name.
    static QString column(const QString& table, const QString& column);
    static QString action(const QString& action);
    // The kind an entry shows: the writer's, or what the row's change says by itself.
    static QString kind(const ChangeEntry& entry);
    // Who an entry shows as its writer: "程序" for the program's own bookkeeping.
    static QString operatorName(const ChangeEntry& entry);
    // A stored value as the window shows it ("（空）" for none or an empty text, a photo by its hash).
    static QString value(const ChangeField::Value& value);
    // "部门：办公室 → 财务科", "密码已修改", "照片已更改（新照片校验值 …）".
    static QString fieldLine(const QString& table, const ChangeField& field);
    // What an entry without changed columns says: "新增记录".
    static QString summary(const ChangeEntry& entry);
};
