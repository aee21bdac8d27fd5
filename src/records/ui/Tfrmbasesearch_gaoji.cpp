/*
 * Builds a dialog of ticked search criteria from one static table and runs them together as one
 * staff search. Building goes from buildUi through addCriterion to textInput or dateInput, which
 * leave their widgets in m_criteria; the tab order and the search itself work from that list
 * afterwards. The search checks the ticked date inputs, turns the ticked rows into SearchCriterion
 * values and hands them to SearchRun with the chosen mode. Field kinds come from FieldCatalogue,
 * and drop-down values from the database where they are not fixed here.
 */
#include "records/ui/Tfrmbasesearch_gaoji.h"

#include "access/OperatorAccounts.h"
#include "base/Clock.h"
#include "base/FieldCatalogue.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "lists/ReferenceList.h"
#include "lists/ReferenceListCatalogue.h"
#include "lists/ui/ListCommands.h"
#include "records/ui/SearchRun.h"
#include "settings/AppContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

namespace {

// The criteria in the order their conditions are joined: the texts, then the date ranges.
// Check box numbers 22 and 23 are not used. Inputs of date ranges are named prefix + 1 / 2.
struct Item {
    // Becomes the object name of the check box, so 24 gives "Chk24"; it has no bearing on the
    // place in the grid.
    int number;
    // Must be a column FieldCatalogue knows, because the results of its find are used here without
    // a null check.
    const char* column;
    const char* caption;
    const char* input;
};

// The order sets the grid position, the tab order and the order of the conditions. A new text item
// belongs before the first date range, since the jump to a fresh row happens once, at the first
// range met.
const Item kItems[] = {
    { 1, "BID", "编    号", "IDEdt" },
    { 2, "Name", "姓\u3000\u3000名", "NameEdt" },
    { 3, "Cym", "曾 用 名", "CymEdt" },
    { 4, "Sex", "性\u3000\u3000别", "SexCmb" },
    { 5, "NativePlace", "籍\u3000\u3000贯", "JiguanEdt" },
    { 6, "Nation", "民\u3000\u3000族", "NationCmb" },
    { 7, "Polity", "政治面貌", "ZzmmCmb" },
    { 8, "Marriage", "婚姻状况", "HyzkCmb" },
    { 9, "Literacy", "文化程度", "WhcdCmb" },
    { 10, "School", "毕业学校", "SchoolEdt" },
    { 11, "Specialty", "所学专业", "ZhuanyeCmb" },
    { 12, "Hukou", "户口所在地", "HukouEdt" },
    { 13, "CodeID", "身份证号码", "CodeIDEdt" },
    { 14, "Phone1", "联系电话", "PhoneEdt" },
    { 15, "Mobile", "手机号码", "MobileEdt" },
    { 16, "Email", "电子邮件", "EmailEdt" },
    { 17, "Interest", "兴趣爱好", "InterestEdt" },
    { 18, "Address", "家庭住址", "AddressEdt" },
    { 19, "Dah", "档 案 号", "DahEdt" },
    { 20, "reguser", "登 记 人", "RegerCmb" },
    { 21, "Department", "部    门", "DeptEdt" },
    { 24, "Technical", "职\u3000\u3000称", "ZhichengCmb" },
    { 25, "Business", "职\u3000\u3000务", "ZhiwuCmb" },
    { 26, "WorkType", "工\u3000\u3000种", "WorktypeCmb" },
    { 27, "Hkgk", "户口是否挂靠", "HkgkCmb" },
    { 28, "Zzdjqk", "转正定级情况", "ZzdjEdt" },
    { 29, "Jhsyqk", "计划生育情况", "JhsyEdt" },
    { 30, "Ndkhqk", "年度考核情况", "NdkhEdt" },
    { 31, "Gongzi", "工资银行帐号", "GongziEdt" },
    { 32, "Zhufang", "住房公积金帐号", "ZhufangEdt" },
    { 33, "Yanglao", "养老保险帐号", "YanglaoEdt" },
    { 34, "Yiliao", "医疗保险帐号", "YiliaoEdt" },
    { 35, "grjl", "个人简历", "grjlEdt" },
    { 36, "jtcy", "家庭成员", "JtcyEdt" },
    { 37, "xljy", "学历教育", "XljyEdt" },
    { 38, "jckh", "奖惩考核", "JckhEdt" },
    { 39, "gzjl", "工作经历", "GzjlEdt" },
    { 40, "BirthDate", "出生日期", "Birth_DT" },
    { 41, "Bysj", "毕业时间", "Bysj_DT" },
    { 42, "JobDate", "参加工作时间", "CJGZ_DT" },
    { 43, "EmployDate", "入本单位时间", "RBDW_DT" },
    { 44, "TechnicalDate", "职称聘任时间", "ZCPR_DT" },
    { 45, "BusinessDate", "职务任职时间", "ZWRZ_DT" },
    { 46, "Hkgksj", "户口挂靠时间", "Hkgk_DT" },
    { 47, "Hkqcsj", "户口迁出时间", "Hkqc_DT" },
    { 48, "regdate", "登记日期", "Reg_DT" },
};

// Counts criteria, not grid columns: each criterion takes two grid columns, one for the check box
// and one for the input.
constexpr int kItemsPerRow = 3;
// Length of the range offered at first: from this many days before today up to today.
constexpr int kDateRangeDays = 30;

// Compares the characters, because equal string literals need not share one address.
bool is(const char* column, const char* name)
{
    return std::strcmp(column, name) == 0;
}

} // namespace

// Keeps a reference to the list, which must therefore outlive the dialog. The fuzzy button can be
// checked only after buildUi has created it.
Tfrmbasesearch_gaoji::Tfrmbasesearch_gaoji(MainList& list, QWidget* parent)
    : QDialog(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("Tfrmbasesearch_gaoji"));
    setWindowTitle(QStringLiteral("高级查询"));
    buildUi();
    m_fuzzy->setChecked(true);
}

void Tfrmbasesearch_gaoji::buildUi()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    int index = 0;
    bool datesBegun = false;
    // Places are handed out by a running index rather than by item number, so the unused numbers
    // leave no holes in the grid.
    for (const Item& item : kItems) {
        // The date ranges begin on a row of their own.
        if (!datesBegun
            && FieldCatalogue::find(QString::fromLatin1(item.column))->searchKind == SearchKind::DateRange) {
            datesBegun = true;
            // Rounds up to the next multiple of the row length. With 37 criteria placed before the
            // first range, (37 + 2) / 3 * 3 gives 39, the start of row 13; an index already at a
            // row start stays as it is.
            index = (index + kItemsPerRow - 1) / kItemsPerRow * kItemsPerRow;
        }
        addCriterion(grid, index++, item.number, item.column, item.caption, item.input);
    }
    auto* box = new QGroupBox(QStringLiteral("查询条件"), this);
    box->setLayout(grid);

    m_fuzzy = new QRadioButton(QStringLiteral("模糊查询"), this);
    m_fuzzy->setObjectName(QStringLiteral("Opt1"));
    m_exact = new QRadioButton(QStringLiteral("精确查询"), this);
    m_exact->setObjectName(QStringLiteral("Opt2"));
    auto* search = SearchRun::button(this, QStringLiteral("SearchBtn"), QStringLiteral("查询(&S)"));
    search->setDefault(true);
    auto* cancel = SearchRun::button(this, QStringLiteral("CancelBtn"), QStringLiteral("取消(&C)"));
    connect(search, &QPushButton::clicked, this, &Tfrmbasesearch_gaoji::SearchBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_fuzzy);
    bottom->addWidget(m_exact);
    bottom->addStretch();
    bottom->addWidget(search);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(bottom);
    // Comes last because it needs the filled m_criteria and the buttons at the end of the chain to
    // exist.
    orderTabs({ m_fuzzy, m_exact, search, cancel });
}

// Tab follows the criteria in their order, each check box before its input.
void Tfrmbasesearch_gaoji::orderTabs(std::initializer_list<QWidget*> tail)
{
    QList<QWidget*> chain;
    for (const Criterion& criterion : m_criteria) {
        chain << criterion.check;
        // A criterion has an edit, a combo or a pair of dates; the pointers it does not use are
        // null and are skipped.
        for (QWidget* input : { static_cast<QWidget*>(criterion.edit), static_cast<QWidget*>(criterion.combo),
                 static_cast<QWidget*>(criterion.from), static_cast<QWidget*>(criterion.to) }) {
            if (input)
                chain << input;
        }
        // The picker button follows the department edit. The second test matters when m_department
        // is null, as a criterion without an edit would then match it.
        if (criterion.edit == m_department && m_department)
            chain << findChild<QToolButton*>(QStringLiteral("BtnSelectDept"));
    }
    chain << QList<QWidget*>(tail);
    // Links neighbours pair by pair: a chain of a, b, c sets a before b, then b before c.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Adds the check box and input of one criterion at its place in the grid.
void Tfrmbasesearch_gaoji::addCriterion(
    QGridLayout* grid, int index, int number, const char* column, const char* caption, const char* input)
{
    // Starts with just the column. textInput or dateInput fills in the widget pointers, and later
    // code tells the kinds of criterion apart by which of them are set.
    Criterion criterion { column };
    criterion.check = new QCheckBox(QString::fromUtf8(caption), this);
    criterion.check->setObjectName(QStringLiteral("Chk%1").arg(number));
    const FieldDef* field = FieldCatalogue::find(QString::fromLatin1(column));
    QWidget* widget = field->searchKind == SearchKind::DateRange ? dateInput(criterion, QString::fromLatin1(input))
                                                                 : textInput(criterion, QString::fromLatin1(input));
    // The check box names the criterion; the input it switches on takes its caption.
    QString name = AccessibleNames::fromCaption(QString::fromUtf8(caption));
    (widget->focusProxy() ? widget->focusProxy() : widget)->setAccessibleName(name);
    // The second date needs a name of its own, as the focus proxy of the holder leads to the first
    // date only.
    if (criterion.to)
        criterion.to->setAccessibleName(name + QStringLiteral(" 至"));
    // Index 7, for example, lands in row 2 with its check box in grid column 2 and its input in
    // grid column 3.
    int row = index / kItemsPerRow;
    int place = (index % kItemsPerRow) * 2;
    grid->addWidget(criterion.check, row, place);
    grid->addWidget(widget, row, place + 1);
    // Stores a copy, so this must follow the creation of the input; pointers set on the local
    // afterwards would not reach m_criteria.
    m_criteria.push_back(criterion);
}

// Creates the input and records it in the criterion, but returns the widget to place in the grid.
// The two differ for the department, where a holder wraps the edit and its picker button.
QWidget* Tfrmbasesearch_gaoji::textInput(Criterion& criterion, const QString& name)
{
    const FieldDef* field = FieldCatalogue::find(QString::fromLatin1(criterion.column));
    // reguser is named explicitly because its values are the operator names, which itemsFor reads
    // from OperatorAccounts and not from a reference list.
    bool dropDown
        = field->kind == FieldKind::ListValue || field->kind == FieldKind::Choice || is(criterion.column, "reguser");
    if (dropDown) {
        criterion.combo = new QComboBox(this);
        criterion.combo->setObjectName(name);
        // Editable so that a value outside the list, or part of one, can be searched for; NoInsert
        // keeps Enter from adding the typed text to the list.
        criterion.combo->setEditable(true);
        criterion.combo->setInsertPolicy(QComboBox::NoInsert);
        criterion.combo->addItems(itemsFor(criterion.column));
        // Filling an empty combo box selects its first entry; this clears it again so that no
        // value is suggested.
        criterion.combo->setCurrentIndex(-1);
        criterion.combo->setMinimumWidth(150);
        return criterion.combo;
    }
    criterion.edit = new QLineEdit(this);
    criterion.edit->setObjectName(name);
    criterion.edit->setMinimumWidth(150);
    if (field->kind != FieldKind::DepartmentPath)
        return criterion.edit;
    // Remembered so that the picker can write its result here and orderTabs can find the edit that
    // the button follows.
    m_department = criterion.edit;
    auto* pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("BtnSelectDept"));
    pick->setText(QStringLiteral("…"));
    pick->setToolTip(QStringLiteral("点击选择部门"));
    AccessibleNames::setCompanion(pick, criterion.edit, QStringLiteral("选择部门"));
    connect(pick, &QToolButton::clicked, this, &Tfrmbasesearch_gaoji::BtnSelectDeptClick);
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(criterion.edit, 1);
    row->addWidget(pick);
    // Passes focus on to the edit, and lets addCriterion reach it to set the accessible name on
    // the edit and not on the holder.
    holder->setFocusProxy(criterion.edit);
    return holder;
}

// Creates the two ends of the range, named with the suffixes 1 and 2, and returns the holder that
// shows them side by side. Setting criterion.from is also what marks the criterion as a date range
// in criterionOf and SearchBtnClick.
QWidget* Tfrmbasesearch_gaoji::dateInput(Criterion& criterion, const QString& name)
{
    criterion.from = SearchRun::dateEdit(this, name + QLatin1Char('1'));
    criterion.to = SearchRun::dateEdit(this, name + QLatin1Char('2'));
    criterion.from->setDate(Clock::today().addDays(-kDateRangeDays));
    criterion.to->setDate(Clock::today());
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(criterion.from);
    auto* until = new QLabel(QStringLiteral("至"), holder);
    until->setBuddy(criterion.to);
    row->addWidget(until);
    row->addWidget(criterion.to);
    holder->setFocusProxy(criterion.from);
    return holder;
}

// Gives the entries of a drop-down. The two fixed lists are answered before the try block, so they
// need no database.
QStringList Tfrmbasesearch_gaoji::itemsFor(const char* column) const
{
    if (is(column, "Sex"))
        return { QStringLiteral("男"), QStringLiteral("女") };
    if (is(column, "Hkgk"))
        return { QStringLiteral("是"), QStringLiteral("否") };
    QStringList items;
    try {
        if (is(column, "reguser"))
            return OperatorAccounts::names(app().db());
        const FieldDef* field = FieldCatalogue::find(QString::fromLatin1(column));
        // The field names its reference table; when the catalogue has no such list, the drop-down
        // stays empty and typing still works.
        const ReferenceListDef* list = ReferenceListCatalogue::find(QString::fromLatin1(field->referenceTable));
        if (!list)
            return {};
        ReferenceList values(app().db(), *list);
        for (const ReferenceEntry& entry : values.entries())
            items << entry.name;
    } catch (const DbError&) {
        // An unreadable list leaves its drop-down empty; the value can still be typed.
    }
    return items;
}

// Reads the input as it stands now. Without dates, either combo or edit is set, so the edit is
// used only when there is no combo.
SearchCriterion Tfrmbasesearch_gaoji::criterionOf(const Criterion& criterion) const
{
    const QString column = QString::fromLatin1(criterion.column);
    if (criterion.from)
        return SearchCriterion::between(column, criterion.from->date(), criterion.to->date());
    return SearchCriterion::matching(column, criterion.combo ? criterion.combo->currentText() : criterion.edit->text());
}

// Collects the ticked criteria and closes the dialog only when SearchRun::show reports success;
// otherwise it stays open with the entries kept.
void Tfrmbasesearch_gaoji::SearchBtnClick()
{
    std::vector<SearchCriterion> chosen;
    for (const Criterion& criterion : m_criteria) {
        if (!criterion.check->isChecked())
            continue;
        // Both dates must accept their input before they are read. One refusal stops the whole
        // search, while the dates of unticked criteria are not checked at all.
        if (criterion.from && !(criterion.from->acceptInput() && criterion.to->acceptInput()))
            return;
        chosen.push_back(criterionOf(criterion));
    }
    if (chosen.empty()) {
        Messages::information(this, QStringLiteral("请选择查询条件！"));
        return;
    }
    SearchMode mode = m_exact->isChecked() ? SearchMode::Exact : SearchMode::Fuzzy;
    if (SearchRun::show(this, m_list, chosen, mode))
        accept();
}

// Without a picked path the department text stays as it was. The criterion is not ticked here, so
// a picked department counts only once its check box is set.
void Tfrmbasesearch_gaoji::BtnSelectDeptClick()
{
    if (std::optional<QString> path = pickDepartment(DeptPickCaller::AdvancedSearch, this))
        m_department->setText(*path);
}
