#pragma once

#include "grid/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;
class FieldCaptions;

// A column of a module's list. `field` is the qualified column the listing selects (from a
// fixed list in code, never user text); `name` is the column's name in reports.
struct ModuleColumn {
    QString field;
    QString name;
    QString caption;
    int width = 80;
    GridValueKind kind = GridValueKind::Text;
    QString captionOf; // baseinfo column whose custom caption the title takes; empty: fixed title
};

// One item of the search dialog's "查询依据：" list and the column it compares.
struct SearchItem {
    enum class Kind {
        Text, // partial or exact match of the typed text
        DateRange, // between two dates, both ends included
        NumberCompare, // a comparison with a typed whole or decimal number
        MoneyCompare, // a comparison with a typed amount (column in units of 1/10000)
        Choice, // equal to one of `choices`
    };
    QString caption;
    QString column; // qualified, e.g. "ldht.StartDate"
    Kind kind = Kind::Text;
    QStringList choices;
    QString inputName; // object name of the number or choice input ("QjtsEdt"); empty: default
};

// The lists of rows falling due within the period of a baseset setting.
struct DueReminders {
    struct List {
        QString menuText; // the item of the button's menu (the button's own text for one list)
        QString column; // qualified date column
        QString emptyText; // shown when nothing falls due
    };
    QString buttonName; // "AlertBtn"
    QString buttonText; // "到期提醒"
    QString hint; // "合同到期提醒"
    QString periodSetting; // baseset column holding the period in days, e.g. "alerhetong"
    QString condition; // further fixed SQL every due row meets; empty: none
    QList<List> lists;
};

// A read-only field of the entry dialog filled from the employee (by lookup or the picker).
struct EmployeeField {
    QString column; // baseinfo column
    QString objectName; // "InDateEdt"
    QString labelName; // "Lblrbdwsj"
    QString label; // "入本单位时间"
    bool customCaption = false; // the label takes the column's custom caption
};

// An input field of the entry dialog and the table column it writes.
struct EntryField {
    enum class Kind {
        Text, // written trimmed
        Date, // yyyy-mm-dd text, checked and rewritten on leaving; empty allowed unless required
    };
    QString column;
    QString objectName;
    QString label;
    Kind kind = Kind::Text;
    QString requiredText; // shown (caption "提醒") when left empty; empty: optional
};

// What one save collects: the employee and the input fields by table column.
struct SubrecordEntry {
    bool adding = true;
    qint64 id = 0; // the row edited
    QString bid;
    QString name;
    QList<std::pair<QString, QString>> values; // (column, trimmed text) in field order

    QString value(const QString& column) const;
};

// Why a save stopped: the message, its caption and icon, and the field to put the focus on.
struct Refusal {
    enum class Icon { Information, Warning, Error };
    QString text;
    QString caption = QStringLiteral("提示");
    Icon icon = Icon::Information;
    QString focus; // object name of the field
};

// Everything that makes one sub-record module of the shared list window, entry dialog and
// search dialog: one value of this type per module, in the module's own file.
struct SubrecordModule {
    QString table; // "ldht"

    QString listWindow; // "Tfrmldht"
    QString listCaption;
    QString listHint = QStringLiteral("双击修改，点击列头进行排序");
    QString entryDialog; // "Tfrmldht_add"
    QString addCaption;
    QString editCaption;
    QString searchDialog; // "Tfrmldht_search"
    QString searchCaption;
    QString searchGroup;
    QString addButtonName = QStringLiteral("AddBtn");
    QString addButtonText = QStringLiteral("新增");

    struct Rights {
        QString open, add, edit, remove, design;
    } rights;

    struct Texts {
        QString nothingToEdit;
        QString nothingToDelete;
        QString deleteBefore = QStringLiteral("确实要删除〖");
        QString deleteAfter; // "〗的本条劳动合同记录吗？"
        QString savedAfterAdd;
        QString savedAfterEdit;
        QString mismatch = QStringLiteral("编号与姓名不匹配，请检查！");
        QString nothingToPrint = QStringLiteral("没有要打印的数据！");
        QString nothingToExport = QStringLiteral("表格内没有要导出的数据！");
        QString exportQuestion;
        QString exportFileName;
    } texts;

    std::vector<ModuleColumn> columns;
    std::vector<GridFooterCell> footer; // by qualified field
    QList<SearchItem> searchItems;
    std::optional<DueReminders> due;

    QList<EmployeeField> employeeFields; // besides NameEdt, which every module has
    bool lookupCurrentOnly = true; // the number lookup finds only current staff
    QList<EntryField> entryFields;

    struct Report {
        QString templateFile; // "ldht.rmf"
        QList<std::pair<QString, QString>> captionObjects; // (named object, baseinfo column)
    } report;

    struct Hooks {
        // Inside the save's transaction, before the row is written; a refusal stops the save.
        std::function<std::optional<Refusal>(Database&, const SubrecordEntry&)> beforeWrite;
        // Inside the save's transaction, after the row is written.
        std::function<void(Database&, const SubrecordEntry&)> afterWrite;
    } hooks;

    QString deleteQuestion(const QString& name) const;
    // The list's columns with the captions in force.
    std::vector<GridColumn> gridColumns(const FieldCaptions& captions) const;
    const EntryField* entryField(const QString& column) const;
};
