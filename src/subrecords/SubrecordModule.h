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
    bool printedOnly = false; // not shown in the grid, but read for printing
    // Delivered class of a column of the module's own table: the code of the mask that hides
    // it when it is sensitive personal information (MaskPatterns); empty when it is ordinary.
    QString sensitiveMask = {};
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
    QString initialText; // what the number input holds on showing
    QString wrongText; // shown when the typed number is refused; empty: "请输入正确的数值！"
};

// The lists of rows falling due within the period of a baseset setting.
struct DueReminders {
    struct List {
        QString menuText; // the item of the button's menu (the button's own text for one list)
        QString column; // qualified date column
        QString emptyText; // shown when nothing falls due
        QString periodSetting; // this list's own period setting; empty: the reminders' one
    };
    QString buttonName; // "AlertBtn"
    QString buttonText; // "到期提醒"
    QString hint; // "合同到期提醒"
    QString periodSetting; // baseset column holding the period in days, e.g. "alerhetong"
    QString condition; // further fixed SQL every due row meets; empty: none
    QList<List> lists;
    // Rows whose date has passed are due as well (a reminder is for what is still left
    // undone); they show `overdueText` in the table's column `overdueColumn`.
    bool includeOverdue = false;
    QString overdueColumn; // unqualified, e.g. "Zt"
    QString overdueText; // "已超期"
};

// A read-only field of the entry dialog filled from the employee (by lookup or the picker).
struct EmployeeField {
    QString column; // baseinfo column
    QString objectName; // "InDateEdt"
    QString labelName; // "Lblrbdwsj"
    QString label; // "入本单位时间"
    bool customCaption = false; // the label takes the column's custom caption
};

// The modes of the entry dialog: adding, editing a row, and a module's own row command that
// changes only some columns of the current row (leave's 销假).
enum class EntryMode { Add = 1, Edit = 2, RowCommand = 4 };

// An input field of the entry dialog and the table column it writes.
struct EntryField {
    enum class Kind {
        Text, // written trimmed
        Date, // yyyy-mm-dd text, checked and rewritten on leaving; empty allowed unless required
        DatePicker, // always a date; starts as today unless a default says otherwise
        Money, // an exact amount in units of 1/10000; empty means 0
        Number, // a whole number; empty means 0
        Choice, // one of fixed items or of a reference list's values
        Memo, // several lines of text
    };
    // What a field holds when the dialog shows in add mode and after each add.
    enum class Default { None, Today, TodayMinus30, Zero, FirstChoice };

    QString column;
    QString objectName;
    QString label;
    Kind kind = Kind::Text;
    QString requiredText; // shown when left empty; empty: optional
    QString requiredCaption = QStringLiteral("提醒");
    QString zeroText; // Number: shown when it is 0; empty: 0 is allowed
    QString wrongText; // Date and Money: shown on leaving with a value that is not one
    QString noQuoteText; // shown (caption "提示") when the text holds a single quote; empty: allowed
    bool checkBeforeEmployee = false; // its checks come before the number and name check
    int checkRank = 0; // fields are checked by rank, then in field order
    QStringList choices; // Choice: fixed items
    QString choicesTable; // Choice: reference list whose values are offered (fixed list in code)
    bool freeText = false; // Choice: other text may be typed as well
    Default initial = Default::None;
    QString fixedValue; // add mode: written whatever the field shows (leave's "未销假")
    bool keepAfterAdd = false; // keeps its value when the dialog empties after an add
    int enabledIn = int(EntryMode::Add) | int(EntryMode::Edit);
    QString fromEmployee; // baseinfo column the lookup and the picker fill it from
    // Date fields: this field becomes the date of `plusDaysOf.first` plus the whole number of
    // `plusDaysOf.second` days whenever either of them changes (and in add mode on showing);
    // where the field cannot be edited, saving works it out again from what is saved.
    std::pair<QString, QString> plusDaysOf;
    bool wide = false; // takes a whole row of the dialog (text and memo fields always do)

    bool enabled(EntryMode mode) const
    {
        return enabledIn & int(mode);
    }
    bool numeric() const
    {
        return kind == Kind::Money || kind == Kind::Number;
    }
};

// What one save collects: the employee and the input fields by table column.
struct SubrecordEntry {
    bool adding = true;
    qint64 id = 0; // the row edited
    qint64 version = 0; // the edited row's version when it was read (RowVersions)
    QString bid;
    QString name;
    QList<std::pair<QString, QString>> values; // (column, trimmed text) in field order
    // Columns of an edited row whose stored value the dialog could not read and the user left
    // alone: neither checked nor written, so the row keeps them as they are.
    QStringList kept;
    EntryMode mode = EntryMode::Edit; // when not adding: a plain edit or the module's row command

    QString value(const QString& column) const;
    EntryMode effectiveMode() const
    {
        return adding ? EntryMode::Add : mode;
    }
};

// Why a save stopped: the message, its caption and icon, and the field to put the focus on.
struct Refusal {
    enum class Icon { Information, Warning, Error };
    QString text;
    QString caption = QStringLiteral("提示");
    Icon icon = Icon::Information;
    QString focus; // object name of the field
};

// A command of the list's tool bar. The bar is built from the module's list of these, in order.
struct ToolCommand {
    enum class Kind { Add, Edit, Delete, Row, Search, Refresh, Export, Due, Print, Design, Close, Separator };
    Kind kind;
    QString objectName;
    QString text;
    QString hint;
};

// A module's own command on the current row, opening the entry dialog in row-command mode:
// only the fields enabled in that mode change, `presets` are written as they stand.
struct RowCommand {
    QString right; // empty: no check
    QString nothingText; // the list is empty
    QString dialogName; // "Tfrmqingjia_xiaojia"
    QString caption; // "销假"
    QString savedText; // "保存成功！"
    QList<std::pair<QString, QString>> presets; // (column, value) shown and written
    // Whether the command applies to a row, from its listed values by qualified field; it
    // enables the button for the current row and is checked again on the stored row.
    std::function<bool(const std::function<QVariant(const QString&)>&)> appliesTo;
};

// A button of the entry dialog that opens the employee picker and fills the fields that name
// a `fromEmployee` column from the chosen employee, leaving the others as they are (for a
// module without employee link, such as the address book).
struct PickerButton {
    QString objectName; // "BtnSelect"
    QString hint; // "点击选择"
};

// Everything that makes one list module (the sub-records of an employee, the change logs, the
// address book, the daily notes) of the shared list window, entry dialog and search dialog:
// one value of this type per module, in the module's own file.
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

    // Rights checked at each command; an empty one is not checked.
    struct Rights {
        QString open, add, edit, remove, design;
    } rights;

    struct Texts {
        QString nothingToEdit;
        QString nothingToDelete;
        QString deleteBefore = QStringLiteral("确实要删除〖");
        QString deleteAfter; // "〗的本条劳动合同记录吗？"
        QString deleteText; // a fixed question naming no row; when set, asked instead
        QString savedAfterAdd;
        QString savedAfterEdit;
        QString savedCaption = QStringLiteral("提示");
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

    // The tool bar, in order; empty: the standard bar (see toolBar()).
    QList<ToolCommand> tools;
    bool canAdd = true;
    bool canEdit = true; // also what a double-click does
    std::optional<RowCommand> rowCommand;
    // The field of the listed row named in the delete question; empty: the employee's name.
    QString deleteNameField;

    // The rows listed: `listFrom` (fixed SQL) when set, else the table joined with baseinfo on
    // the number (or the table alone without employee link); `listCondition` is fixed SQL
    // every listed row meets, searches and due lists included.
    QString listFrom;
    QString listCondition;

    // The employee link: rows carry an employee number joined with baseinfo. Without it the
    // list is the table alone and the dialog has no number, name or picker.
    bool employeeLink = true;
    QList<EmployeeField> employeeFields; // besides NameEdt, which every linked module has
    bool lookupCurrentOnly = true; // the number lookup finds only current staff
    QList<EntryField> entryFields;
    std::optional<PickerButton> pickerButton;
    // Add mode: the field (object name) that has the focus on showing and after each add;
    // empty: the number, or the first field without employee link.
    QString focusField;
    // Entry dialog buttons: SureBtn "确定(&O)" and CancelBtn "取消(&C)" unless the module
    // names its own.
    QString saveButtonName = QStringLiteral("SureBtn");
    QString saveButtonText = QStringLiteral("确定(&O)");
    QString cancelButtonName = QStringLiteral("CancelBtn");
    QString cancelButtonText = QStringLiteral("取消(&C)");

    struct Report {
        QString templateFile; // "ldht.rmf"
        QList<std::pair<QString, QString>> captionObjects; // (named object, baseinfo column)
        QList<std::pair<QString, QString>> textObjects; // (named object, fixed text)
        QString countObject; // named object that shows countPrefix + the number of rows printed
        QString countPrefix;
    } report;

    struct Hooks {
        // Inside the save's transaction, before the row is written; a refusal stops the save.
        std::function<std::optional<Refusal>(Database&, const SubrecordEntry&)> beforeWrite;
        // Inside the save's transaction, after the row is written.
        std::function<void(Database&, const SubrecordEntry&)> afterWrite;
        // Inside the delete's transaction, before the row is deleted (by its id).
        std::function<void(Database&, qint64)> beforeDelete;
        // Inside the delete's transaction, after the row of this employee number is deleted.
        std::function<void(Database&, const QString&)> afterDelete;
    } hooks;

    QString deleteQuestion(const QString& name) const;
    // The list's columns with the captions in force.
    std::vector<GridColumn> gridColumns(const FieldCaptions& captions) const;
    const EntryField* entryField(const QString& column) const;
    // The tool bar in force: `tools`, or the standard bar of add, edit, delete, search,
    // refresh, export, the due lists, print, design and close.
    QList<ToolCommand> toolBar() const;
    // The qualified column of the row key and of the employee number ("ldht.BID").
    QString keyColumn() const;
    QString numberColumn() const;
};
