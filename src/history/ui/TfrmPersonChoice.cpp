/*
 * Settles which record a typed number or name means. choosePerson() answers by itself for no match
 * or one match and opens the dialog only for several; chosen() then maps the selected row back to
 * the person.
 */
#include "history/ui/TfrmPersonChoice.h"

#include "base/ui/DialogRunner.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPersonChoice::TfrmPersonChoice(QWidget* parent, const QString& typed, const QList<HistoryPerson>& people)
    : QDialog(parent)
    , m_people(people)
{
    setObjectName(QStringLiteral("TfrmPersonChoice"));
    setWindowTitle(QStringLiteral("选择员工"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("有 %1 份档案用过“%2”，请选择一位：").arg(people.size()).arg(typed), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PersonList"));
    label->setBuddy(m_list);
    // Rows are added in the order of m_people, and chosen() uses the row as an index into it.
    // Sorting or filtering the list widget would return the wrong person.
    for (const HistoryPerson& person : people)
        m_list->addItem(person.choiceText());
    // The first row is preselected, so OK yields a person even if the clerk touches nothing.
    m_list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QListWidget* TfrmPersonChoice::list() const
{
    return m_list;
}

std::optional<HistoryPerson> TfrmPersonChoice::chosen() const
{
    const int row = m_list->currentRow();
    // currentRow() is -1 when no row is current.
    if (row < 0 || row >= m_people.size())
        return std::nullopt;
    return m_people[row];
}

std::optional<HistoryPerson> choosePerson(QWidget* parent, const QString& typed, const QList<HistoryPerson>& people)
{
    if (people.isEmpty())
        return std::nullopt;
    if (people.size() == 1)
        return people.first();
    // The dialog keeps its own copy of the people, and the choice is returned by value, so nothing
    // refers to the dialog after it is gone.
    TfrmPersonChoice dialog(parent, typed, people);
    if (DialogRunner::run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}
