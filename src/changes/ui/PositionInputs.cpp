/*
 * Bundles the four position inputs so that the transfer and reinstatement dialogs can share them.
 * The constructor creates the widgets, addRows() places them in a grid of the caller, fillLists()
 * loads the choices and set() shows the values to start from. The text getters hand back trimmed
 * input. Lists and values can be filled in either order, since refilling a box keeps its text.
 */
#include "changes/ui/PositionInputs.h"

#include "base/ui/AccessibleNames.h"
#include "records/RecordFormDescription.h"
#include "settings/AppContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Editable, so a value missing from the list can be shown and typed; NoInsert keeps typed text
// from becoming a list item on Enter.
QComboBox* listBox(QWidget* parent, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    return box;
}

void refill(QComboBox* box, const QStringList& items)
{
    // clear() also empties the edit text, and adding items to an empty box selects the first one.
    // Without putting the text back, a blank field would turn into the first list value.
    QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

} // namespace

// This object and its widgets belong to `window`, which deletes them. The widgets have no place in
// a layout until addRows() is called.
PositionInputs::PositionInputs(DeptPickCaller caller, QWidget* window)
    : QObject(window)
    , m_caller(caller)
    , m_window(window)
{
    m_departmentHolder = new QWidget(window);
    auto* layout = new QHBoxLayout(m_departmentHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_department = new QLineEdit(m_departmentHolder);
    m_department->setObjectName(QStringLiteral("DeptEdt"));
    m_pick = new QToolButton(m_departmentHolder);
    m_pick->setObjectName(QStringLiteral("BtnSelectDept"));
    m_pick->setText(QStringLiteral("…"));
    m_pick->setToolTip(QStringLiteral("点击选择部门"));
    // Tab passes from the department straight to the next field, while a click still reaches the
    // button.
    m_pick->setFocusPolicy(Qt::ClickFocus);
    AccessibleNames::setCompanion(m_pick, m_department, QStringLiteral("选择部门"));
    layout->addWidget(m_department, 1);
    layout->addWidget(m_pick);
    m_departmentHolder->setFocusProxy(m_department);
    connect(m_pick, &QToolButton::clicked, this, &PositionInputs::chooseDepartment);

    m_workType = listBox(window, QStringLiteral("WorkTypeCmb"));
    m_business = listBox(window, QStringLiteral("ZhiWuCmb"));
    m_technical = listBox(window, QStringLiteral("ZhiChengCmb"));
}

// The tables are read one after another, so when one throws, the boxes before it are already
// refilled and the rest keep their old items.
void PositionInputs::fillLists()
{
    Database& db = app().db();
    refill(m_workType, RecordFormDescription::referenceValues(db, QStringLiteral("worktype_set")));
    refill(m_business, RecordFormDescription::referenceValues(db, QStringLiteral("business_set")));
    refill(m_technical, RecordFormDescription::referenceValues(db, QStringLiteral("technical_set")));
}

void PositionInputs::set(
    const QString& department, const QString& workType, const QString& business, const QString& technical)
{
    m_department->setText(department);
    m_workType->setEditText(workType);
    m_business->setEditText(business);
    m_technical->setEditText(technical);
}

void PositionInputs::clear()
{
    set({}, {}, {}, {});
}

int PositionInputs::addRows(QGridLayout* grid, int row, std::initializer_list<Row> rows)
{
    for (Row which : rows) {
        // The two differ for the department alone: the holder with edit and button goes into the
        // grid, while the label's buddy is the edit itself.
        QWidget* input = nullptr;
        QWidget* buddy = nullptr;
        QString text;
        switch (which) {
        case Row::Department:
            input = m_departmentHolder;
            buddy = m_department;
            text = QStringLiteral("部    门：");
            break;
        case Row::WorkType:
            input = buddy = m_workType;
            text = QStringLiteral("工    种：");
            break;
        case Row::Business:
            input = buddy = m_business;
            text = QStringLiteral("职    务：");
            break;
        case Row::Technical:
            input = buddy = m_technical;
            text = QStringLiteral("职    称：");
            break;
        }
        auto* label = new QLabel(text, m_window);
        label->setBuddy(buddy);
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row, 1);
        ++row;
    }
    // Four rows placed from row 0 on fill 0 to 3 and return 4.
    return row;
}

QLineEdit* PositionInputs::department() const
{
    return m_department;
}

QComboBox* PositionInputs::workType() const
{
    return m_workType;
}

QComboBox* PositionInputs::business() const
{
    return m_business;
}

QComboBox* PositionInputs::technical() const
{
    return m_technical;
}

QString PositionInputs::departmentText() const
{
    return m_department->text().trimmed();
}

QString PositionInputs::workTypeText() const
{
    return m_workType->currentText().trimmed();
}

QString PositionInputs::businessText() const
{
    return m_business->currentText().trimmed();
}

QString PositionInputs::technicalText() const
{
    return m_technical->currentText().trimmed();
}

void PositionInputs::chooseDepartment()
{
    std::optional<QString> path = ::pickDepartment(m_caller, m_window);
    // Without a path the department typed so far stays.
    if (path)
        m_department->setText(*path);
}
