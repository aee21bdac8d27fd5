/*
 * Collects one search condition: an item, a text and the kind of match. The search button accepts
 * the dialog only when an item is chosen. item(), exact() and text() read the widgets directly, so
 * the caller asks them after acceptance and while the dialog object still exists.
 */
#include "subrecords/ui/Tfrmsystemsearch_info.h"

#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "subrecords/EmployeePicker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrmsystemsearch_info::Tfrmsystemsearch_info(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmsystemsearch_info"));
    setWindowTitle(QStringLiteral("条件查询"));
    auto* group = new QGroupBox(QStringLiteral("档案资料查询"), this);
    m_fuzzy = new QRadioButton(QStringLiteral("模糊查询"), group);
    m_fuzzy->setObjectName(QStringLiteral("Opt1"));
    // Both radio buttons have the group box as parent, which makes them exclusive, so exact() is
    // false until the user picks the other one.
    m_fuzzy->setChecked(true);
    m_exact = new QRadioButton(QStringLiteral("精确查询"), group);
    m_exact->setObjectName(QStringLiteral("Opt2"));
    m_item = new QComboBox(group);
    m_item->setObjectName(QStringLiteral("TiaoJianCmb"));
    m_item->addItems(EmployeePicker::conditionItems());
    // Adding items to an empty combo box selects the first one; clearing that makes the user
    // choose, and SearchBtnClick tests for this negative index.
    m_item->setCurrentIndex(-1);
    m_text = new QLineEdit(group);
    m_text->setObjectName(QStringLiteral("SearchStrEdt"));

    auto* modes = new QHBoxLayout;
    modes->addWidget(m_fuzzy);
    modes->addWidget(m_exact);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("查询方式："), modes);
    form->addRow(QStringLiteral("查询依据："), m_item);
    form->addRow(QStringLiteral("查询条件："), m_text);

    auto* search = new QPushButton(QStringLiteral("查询(&S)"), this);
    search->setObjectName(QStringLiteral("SearchBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(search, &QPushButton::clicked, this, &Tfrmsystemsearch_info::SearchBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    setTabOrder(m_item, m_text);
    setTabOrder(m_text, search);
    EntryKeys::install(this);
}

// Only the item is required. An empty text is accepted and handed to the caller as it is.
void Tfrmsystemsearch_info::SearchBtnClick()
{
    if (m_item->currentIndex() < 0) {
        Messages::information(this, QStringLiteral("请选择查询依据！"));
        m_item->setFocus();
        return;
    }
    accept();
}

// Is -1 while nothing is chosen, and 0 or more once SearchBtnClick has accepted.
int Tfrmsystemsearch_info::item() const
{
    return m_item->currentIndex();
}

bool Tfrmsystemsearch_info::exact() const
{
    return m_exact->isChecked();
}

QString Tfrmsystemsearch_info::text() const
{
    return m_text->text();
}
