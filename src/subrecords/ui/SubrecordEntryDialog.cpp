#include "subrecords/ui/SubrecordEntryDialog.h"

#include "app/AppContext.h"
#include "app/ui/DialogRunner.h"
#include "app/ui/EntryKeys.h"
#include "app/ui/Messages.h"
#include "db/DbError.h"
#include "app/ui/BusyCursor.h"
#include "records/FieldCaptions.h"
#include "subrecords/DateEntry.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/ui/Tfrmsystemsearch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

SubrecordEntryDialog::SubrecordEntryDialog(const SubrecordModule& module, qint64 id, QWidget* parent)
    : QDialog(parent)
    , m_module(module)
    , m_id(id)
{
    setObjectName(module.entryDialog);
    setWindowTitle(adding() ? module.addCaption : module.editCaption);
    auto* grid = new QGridLayout;
    buildFields(grid);

    auto* sure = new QPushButton(QStringLiteral("确定(&O)"), this);
    sure->setObjectName(QStringLiteral("SureBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(sure, &QPushButton::clicked, this, &SubrecordEntryDialog::SureBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sure);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    QWidget* previous = m_number;
    for (QLineEdit* input : m_inputs) {
        setTabOrder(previous, input);
        previous = input;
    }
    setTabOrder(previous, sure);
    EntryKeys::install(this);

    m_pick->setVisible(adding());
    m_number->setReadOnly(!adding());
    if (adding())
        connect(m_number, &QLineEdit::editingFinished, this, &SubrecordEntryDialog::lookUpEmployee);
    else
        fillForEdit();
}

bool SubrecordEntryDialog::adding() const
{
    return m_id == 0;
}

QLineEdit* SubrecordEntryDialog::readOnlyField(const QString& name)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

void SubrecordEntryDialog::buildFields(QGridLayout* grid)
{
    FieldCaptions captions = FieldCaptions::defaults();
    try {
        captions = FieldCaptions::load(app().db());
    } catch (const DbError&) {
        // The designed labels serve when the custom ones cannot be read.
    }
    auto addRow = [grid](int row, int column, QLabel* label, QWidget* field) {
        label->setBuddy(field);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
    };
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("IDEdt"));
    m_pick = new QPushButton(QStringLiteral("…"), this);
    m_pick->setObjectName(QStringLiteral("SearchBtn"));
    m_pick->setToolTip(QStringLiteral("查询系统"));
    m_pick->setFocusPolicy(Qt::NoFocus);
    m_pick->setFixedWidth(28);
    connect(m_pick, &QPushButton::clicked, this, &SubrecordEntryDialog::SearchBtnClick);
    auto* numberBox = new QWidget(this);
    auto* numberLayout = new QHBoxLayout(numberBox);
    numberLayout->setContentsMargins(0, 0, 0, 0);
    numberLayout->addWidget(m_number);
    numberLayout->addWidget(m_pick);
    auto* numberLabel = new QLabel(QStringLiteral("编    号"), this);
    numberLabel->setBuddy(m_number);
    grid->addWidget(numberLabel, 0, 0);
    grid->addWidget(numberBox, 0, 1);
    m_name = readOnlyField(QStringLiteral("NameEdt"));
    addRow(0, 1, new QLabel(QStringLiteral("姓    名"), this), m_name);

    int row = 1;
    int column = 0;
    for (const EmployeeField& field : m_module.employeeFields) {
        QString text = field.customCaption ? captions.caption(field.column) : QString();
        auto* label = new QLabel(text.isEmpty() ? field.label : text, this);
        label->setObjectName(field.labelName);
        QLineEdit* edit = readOnlyField(field.objectName);
        m_employee.insert(field.column, edit);
        addRow(row, column, label, edit);
        column = 1 - column;
        row += column == 0;
    }
    row += column;
    column = 0;
    for (const EntryField& field : m_module.entryFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(field.objectName);
        m_inputs.append(edit);
        auto* label = new QLabel(field.label, this);
        if (field.kind == EntryField::Kind::Date) {
            edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { checkDate(edit); });
            addRow(row, column, label, edit);
            column = 1 - column;
            row += column == 0;
            continue;
        }
        row += column;
        column = 0;
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1, 1, 3);
        ++row;
    }
}

void SubrecordEntryDialog::fillForEdit()
{
    try {
        SubrecordStore store(app().db(), m_module);
        std::optional<SubrecordEntry> entry = store.read(m_id);
        if (!entry)
            return;
        m_number->setText(entry->bid);
        m_name->setText(entry->name);
        QHash<QString, QString> employee = store.employeeValues(m_id);
        for (auto it = m_employee.begin(); it != m_employee.end(); ++it)
            it.value()->setText(employee.value(it.key()));
        for (int i = 0; i < m_inputs.size(); ++i)
            m_inputs[i]->setText(entry->value(m_module.entryFields[i].column));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void SubrecordEntryDialog::lookUpEmployee()
{
    try {
        std::optional<QHash<QString, QString>> found = SubrecordStore(app().db(), m_module).lookup(m_number->text());
        if (!found)
            return;
        m_name->setText(found->value(QStringLiteral("Name")));
        for (auto it = m_employee.begin(); it != m_employee.end(); ++it)
            it.value()->setText(found->value(it.key()));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void SubrecordEntryDialog::SearchBtnClick()
{
    Tfrmsystemsearch picker(this);
    if (DialogRunner::run(picker) != QDialog::Accepted || !picker.picked())
        return;
    const PickedEmployee& employee = *picker.picked();
    m_number->setText(employee.BID);
    m_name->setText(employee.Name);
    for (auto it = m_employee.begin(); it != m_employee.end(); ++it)
        it.value()->setText(employee.value(it.key()));
}

void SubrecordEntryDialog::checkDate(QLineEdit* field)
{
    if (m_checkingDate || field->text().trimmed().isEmpty())
        return;
    std::optional<QString> date = DateEntry::normalise(field->text());
    if (date) {
        field->setText(*date);
        return;
    }
    m_checkingDate = true;
    Messages::information(this, DateEntry::kWrongFormatMessage);
    m_checkingDate = false;
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
    field->setFocus();
}

void SubrecordEntryDialog::focusField(const QString& objectName)
{
    if (auto* field = findChild<QWidget*>(objectName))
        field->setFocus();
}

void SubrecordEntryDialog::clearFields()
{
    m_number->clear();
    m_name->clear();
    for (QLineEdit* edit : m_employee)
        edit->clear();
    for (QLineEdit* edit : m_inputs)
        edit->clear();
    m_number->setFocus();
}

void SubrecordEntryDialog::SureBtnClick()
{
    SubrecordEntry entry;
    entry.adding = adding();
    entry.id = m_id;
    entry.bid = m_number->text().trimmed();
    entry.name = m_name->text();
    for (int i = 0; i < m_inputs.size(); ++i)
        entry.values.append({ m_module.entryFields[i].column, m_inputs[i]->text().trimmed() });
    std::optional<Refusal> refusal;
    try {
        BusyCursor busy;
        refusal = SubrecordStore(app().db(), m_module).save(entry);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    if (refusal) {
        if (refusal->icon == Refusal::Icon::Error)
            Messages::error(this, refusal->text, refusal->caption);
        else if (refusal->icon == Refusal::Icon::Warning)
            Messages::warning(this, refusal->text, refusal->caption);
        else
            Messages::information(this, refusal->text, refusal->caption);
        focusField(refusal->focus);
        return;
    }
    emit saved(entry.id);
    if (adding()) {
        Messages::information(this, m_module.texts.savedAfterAdd);
        clearFields();
        return;
    }
    Messages::information(this, m_module.texts.savedAfterEdit);
    accept();
}
