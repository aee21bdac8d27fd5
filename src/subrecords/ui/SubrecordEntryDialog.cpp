/*
 * Builds the add, edit or row-command dialog of a module from its description and carries the
 * input to SubrecordStore and back. Adding starts from defaults and an employee lookup; editing
 * starts from the stored row, whose sensitive values are masked until the operator reveals them.
 * Leaving or editing a field runs its check and recalculates dates that depend on it. Saving
 * collects every editor's text, naming the columns whose stored value must stay, and a refusal or
 * database error leaves the dialog open with its input. m_masked ties masking, revealing and
 * saving together.
 */
#include "subrecords/ui/SubrecordEntryDialog.h"
#include "subrecords/ClassifiableFields.h"

#include "base/DateEntry.h"
#include "base/TextRules.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "privacy/ui/CurrentView.h"
#include "privacy/ui/RevealCommands.h"
#include "records/FieldCaptions.h"
#include "settings/AppContext.h"
#include "subrecords/SubrecordStore.h"
#include "subrecords/ui/FieldEditor.h"
#include "subrecords/ui/Tfrmsystemsearch.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void showRefusal(QWidget* parent, const Refusal& refusal)
{
    if (refusal.icon == Refusal::Icon::Error)
        Messages::error(parent, refusal.text, refusal.caption);
    else if (refusal.icon == Refusal::Icon::Warning)
        Messages::warning(parent, refusal.text, refusal.caption);
    else
        Messages::information(parent, refusal.text, refusal.caption);
}

// A long department path shows its beginning, as a clerk reads it.
void showFromStart(QLineEdit* edit, const QString& text)
{
    // setText() leaves the cursor at the end, which would scroll a long text to its tail.
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace

// An id of 0 means a new row and forces Add, whatever mode was passed.
SubrecordEntryDialog::SubrecordEntryDialog(const SubrecordModule& module, qint64 id, QWidget* parent, EntryMode mode)
    : QDialog(parent)
    , m_module(module)
    , m_id(id)
    , m_mode(id == 0 ? EntryMode::Add : mode)
{
    // Both are needed: the RowCommand mode of a module without a row command falls back to the
    // names and captions of ordinary editing.
    bool rowCommand = m_mode == EntryMode::RowCommand && module.rowCommand;
    setObjectName(rowCommand ? module.rowCommand->dialogName : module.entryDialog);
    setWindowTitle(rowCommand ? module.rowCommand->caption : adding() ? module.addCaption : module.editCaption);
    auto* grid = new QGridLayout;
    int row = 0;
    if (module.employeeLink)
        buildEmployeeRow(grid, row);
    buildFields(grid, row);

    auto* sure = new QPushButton(module.saveButtonText, this);
    sure->setObjectName(module.saveButtonName);
    auto* cancel = new QPushButton(module.cancelButtonText, this);
    cancel->setObjectName(module.cancelButtonName);
    connect(sure, &QPushButton::clicked, this, &SubrecordEntryDialog::SureBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    if (module.pickerButton) {
        auto* select = new QPushButton(module.pickerButton->hint, this);
        select->setObjectName(module.pickerButton->objectName);
        select->setToolTip(module.pickerButton->hint);
        select->setFocusPolicy(Qt::NoFocus);
        connect(select, &QPushButton::clicked, this, &SubrecordEntryDialog::fillFromPicker);
        buttons->addWidget(select);
    }
    m_reveal = new QPushButton(QStringLiteral("显示(&V)"), this);
    m_reveal->setObjectName(QStringLiteral("RevealBtn"));
    m_reveal->setToolTip(QStringLiteral("显示本条记录中遮蔽的敏感信息"));
    // Otherwise Enter in an input could press this button instead of saving.
    m_reveal->setAutoDefault(false);
    m_reveal->hide();
    connect(m_reveal, &QPushButton::clicked, this, &SubrecordEntryDialog::RevealBtnClick);
    buttons->addWidget(m_reveal);
    buttons->addStretch();
    buttons->addWidget(sure);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // m_number is null for modules without an employee link; the tab chain then starts at the
    // first editor and ends at the save button.
    QWidget* previous = m_number;
    for (const auto& editor : m_editors) {
        if (previous)
            setTabOrder(previous, editor->widget());
        previous = editor->widget();
    }
    if (previous)
        setTabOrder(previous, sure);
    EntryKeys::install(this);

    if (m_number) {
        m_pick->setVisible(adding());
        m_number->setReadOnly(!adding());
        // Only adding looks an employee up. A stored row keeps its number, so the input is
        // read-only and stays unconnected.
        if (adding())
            connect(m_number, &QLineEdit::editingFinished, this, &SubrecordEntryDialog::lookUpEmployee);
    }
    // Must run before fillStored(): masking disables the inputs it covers, and setting the enabled
    // state afterwards would open them again with the masked text inside.
    for (const auto& editor : m_editors)
        editor->widget()->setEnabled(editor->field().enabled(m_mode));
    if (adding()) {
        resetFields();
        return;
    }
    fillStored();
    // Editing starts in the first field that can change (the number is fixed by then).
    for (const auto& editor : m_editors) {
        if (editor->widget()->isEnabled()) {
            editor->widget()->setFocus();
            break;
        }
    }
}

// Defined in this file because destroying the unique_ptrs in m_editors needs the complete
// FieldEditor type.
SubrecordEntryDialog::~SubrecordEntryDialog() = default;

bool SubrecordEntryDialog::adding() const
{
    return m_mode == EntryMode::Add;
}

EntryMode SubrecordEntryDialog::mode() const
{
    return m_mode;
}

QLineEdit* SubrecordEntryDialog::readOnlyField(const QString& name)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

void SubrecordEntryDialog::buildEmployeeRow(QGridLayout* grid, int& row)
{
    // Starts from the defaults so that a failed load still leaves usable captions.
    FieldCaptions captions = FieldCaptions::defaults();
    try {
        captions = FieldCaptions::load(app().db());
    } catch (const DbError&) {
        // The designed labels serve when the custom ones cannot be read.
    }
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("IDEdt"));
    m_pick = new QPushButton(QStringLiteral("…"), this);
    m_pick->setObjectName(QStringLiteral("SearchBtn"));
    m_pick->setToolTip(QStringLiteral("查询系统"));
    // Clicking the button leaves the focus in the number input, so the click alone does not end
    // the editing there and start a lookup.
    m_pick->setFocusPolicy(Qt::NoFocus);
    m_pick->setFixedWidth(28);
    AccessibleNames::setCompanion(m_pick, m_number, QStringLiteral("查询"));
    connect(m_pick, &QPushButton::clicked, this, &SubrecordEntryDialog::SearchBtnClick);
    auto* numberBox = new QWidget(this);
    auto* numberLayout = new QHBoxLayout(numberBox);
    numberLayout->setContentsMargins(0, 0, 0, 0);
    numberLayout->addWidget(m_number);
    numberLayout->addWidget(m_pick);
    auto* numberLabel = new QLabel(QStringLiteral("编    号"), this);
    numberLabel->setBuddy(m_number);
    grid->addWidget(numberLabel, row, 0);
    grid->addWidget(numberBox, row, 1);
    m_name = readOnlyField(QStringLiteral("NameEdt"));
    auto* nameLabel = new QLabel(QStringLiteral("姓    名"), this);
    nameLabel->setBuddy(m_name);
    grid->addWidget(nameLabel, row, 2);
    grid->addWidget(m_name, row, 3);
    ++row;

    int column = 0;
    for (const EmployeeField& field : m_module.employeeFields) {
        QString text = field.customCaption ? captions.caption(field.column) : QString();
        auto* label = new QLabel(text.isEmpty() ? field.label : text, this);
        label->setObjectName(field.labelName);
        QLineEdit* edit = readOnlyField(field.objectName);
        label->setBuddy(edit);
        m_employee.insert(field.column, edit);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        // Two label and input pairs fit on a row. Department takes grid columns 0 and 1,
        // EmployDate columns 2 and 3, and the row number rises only when column is back at 0.
        column = 1 - column;
        row += column == 0;
    }
    // An odd number of fields ends with column at 1; adding it closes the half-filled row so that
    // the entry fields start below.
    row += column;
}

void SubrecordEntryDialog::buildFields(QGridLayout* grid, int& row)
{
    int column = 0;
    for (const EntryField& field : m_module.entryFields) {
        // The dialog is the widget's Qt parent, while the editor object is kept in m_editors.
        std::unique_ptr<FieldEditor> editor = FieldEditor::create(field, app().db(), this);
        auto* label = new QLabel(field.label, this);
        label->setBuddy(editor->widget());
        // The raw pointer stays valid after the move into m_editors, since moving a unique_ptr
        // does not move its object, and the connection ends with the editor.
        connect(editor.get(), &FieldEditor::left, this, [this, raw = editor.get()] { fieldLeft(raw); });
        connect(editor.get(), &FieldEditor::edited, this, [this, column = field.column] { deriveDates(column); });
        bool wide = field.wide || field.kind == EntryField::Kind::Text || field.kind == EntryField::Kind::Memo;
        if (wide) {
            // A wide field needs a row of its own. If one narrow field stands in row 2, column is
            // 1, so the wide one goes to row 3 and leaves the right half of row 2 empty.
            row += column;
            column = 0;
            grid->addWidget(label, row, 0, field.kind == EntryField::Kind::Memo ? Qt::AlignTop : Qt::Alignment());
            grid->addWidget(editor->widget(), row, 1, 1, 3);
            ++row;
        } else {
            grid->addWidget(label, row, column * 2);
            grid->addWidget(editor->widget(), row, column * 2 + 1);
            column = 1 - column;
            row += column == 0;
        }
        m_editors.push_back(std::move(editor));
    }
}

// Ignores case in column names and gives null for a column without an input, which callers have to
// test.
FieldEditor* SubrecordEntryDialog::editorOf(const QString& column) const
{
    for (const auto& editor : m_editors) {
        if (editor->field().column.compare(column, Qt::CaseInsensitive) == 0)
            return editor.get();
    }
    return nullptr;
}

void SubrecordEntryDialog::fillStored()
{
    try {
        SubrecordStore store(app().db(), m_module);
        std::optional<SubrecordEntry> entry = store.read(m_id);
        if (!entry)
            return;
        // Goes back to the store with the save, together with the id.
        m_version = entry->version;
        if (m_number) {
            m_number->setText(entry->bid);
            m_name->setText(entry->name);
            QHash<QString, QString> employee = store.employeeValues(m_id);
            for (auto it = m_employee.begin(); it != m_employee.end(); ++it)
                showFromStart(it.value(), employee.value(it.key()));
        }
        // The order matters: maskStored() reads its values out of the editors, so they are filled
        // first. The presets of a row command come last and replace what was stored.
        for (const auto& editor : m_editors)
            editor->setText(entry->value(editor->field().column));
        maskStored();
        if (m_mode == EntryMode::RowCommand && m_module.rowCommand) {
            for (const auto& [column, value] : m_module.rowCommand->presets) {
                if (FieldEditor* editor = editorOf(column))
                    editor->setText(value);
            }
        }
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

namespace {

SensitiveView viewOrDelivered()
{
    try {
        // When the operator's view cannot be read, masking goes on with the delivered field
        // classes instead of being dropped.
        return currentSensitiveView();
    } catch (const DbError&) {
        return SensitiveView(FieldClasses::delivered(ClassifiableFields::all()), false);
    }
}

// A sensitive value of the record is copied into another table only by an operator who may
// take it out in full; for anyone else the field stays empty.
QString copiedValue(const SensitiveView& view, const QString& column, const QString& value)
{
    return view.outputMask(QStringLiteral("baseinfo"), column) ? QString() : value;
}

} // namespace

// Replaces sensitive texts by their screen form. The editor then no longer holds the real value,
// so the input is disabled and its column is noted in m_masked, which makes SureBtnClick() report
// it as kept. Without that note the mask itself would be saved as data.
void SubrecordEntryDialog::maskStored()
{
    const SensitiveView view = viewOrDelivered();
    for (const auto& editor : m_editors) {
        const QString column = editor->field().column;
        const QString stored = editor->text();
        // A blank value has nothing to hide and stays open for input, even in a sensitive column.
        if (!view.screenMask(m_module.table, column) || stored.trimmed().isEmpty())
            continue;
        editor->setText(view.forScreen(m_module.table, column, stored).toString());
        editor->widget()->setEnabled(false);
        m_masked << column;
    }
    // Employee fields are read-only and not part of the saved row, so they are masked without
    // entering m_masked and do not make the reveal button appear.
    for (auto it = m_employee.begin(); it != m_employee.end(); ++it)
        showFromStart(it.value(), view.forScreen(QStringLiteral("baseinfo"), it.key(), it.value()->text()).toString());
    m_reveal->setVisible(!m_masked.isEmpty());
}

// Asks for all masked columns at once. When the request is refused, the read fails or the row is
// gone, the masks and m_masked stay as they were.
void SubrecordEntryDialog::RevealBtnClick()
{
    QList<RevealRequest> requests;
    for (const QString& column : m_masked)
        requests.append({ m_module.table, m_id, m_number ? m_number->text().trimmed() : QString(), column, {} });
    const QString who = m_name ? m_name->text() : m_module.listCaption;
    if (requests.isEmpty() || !revealSensitiveValues(this, requests, who + QStringLiteral(" ") + m_module.editCaption))
        return;
    // The real texts were overwritten by masks, so the row is read again. Only masked columns are
    // taken from it; what the clerk has typed in other fields stays.
    std::optional<SubrecordEntry> entry;
    try {
        entry = SubrecordStore(app().db(), m_module).read(m_id);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    if (!entry)
        return;
    for (const QString& column : m_masked) {
        if (FieldEditor* editor = editorOf(column)) {
            editor->setText(entry->value(column));
            // Follows the mode again, because a field that is locked in this mode must stay locked
            // after it is revealed.
            editor->widget()->setEnabled(editor->field().enabled(m_mode));
        }
    }
    // From here on the editors hold real values, and the next save writes them like any other.
    m_masked.clear();
    m_reveal->hide();
}

// Values are keyed by baseinfo column. A key that is absent gives an empty text, so nothing of the
// employee shown before is left behind.
void SubrecordEntryDialog::fillEmployee(const QHash<QString, QString>& values)
{
    const SensitiveView view = viewOrDelivered();
    m_name->setText(values.value(QStringLiteral("Name")));
    for (auto it = m_employee.begin(); it != m_employee.end(); ++it)
        showFromStart(
            it.value(), view.forScreen(QStringLiteral("baseinfo"), it.key(), values.value(it.key())).toString());
    for (const auto& editor : m_editors) {
        const QString& from = editor->field().fromEmployee;
        // Fields without a source column keep what the clerk typed.
        if (!from.isEmpty())
            editor->setText(copiedValue(view, from, values.value(from)));
    }
}

void SubrecordEntryDialog::lookUpEmployee()
{
    try {
        std::optional<QHash<QString, QString>> found = SubrecordStore(app().db(), m_module).lookup(m_number->text());
        // When the number finds nobody, the name and the fields keep what they showed.
        if (found)
            fillEmployee(*found);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void SubrecordEntryDialog::SearchBtnClick()
{
    Tfrmsystemsearch picker(this);
    if (DialogRunner::run(picker) != QDialog::Accepted || !picker.picked())
        return;
    // The picked employee is read the way a typed number is, so both fill the same fields.
    m_number->setText(picker.picked()->BID);
    // setText() does not emit editingFinished, so the lookup has to be called here.
    lookUpEmployee();
}

// Fills only the inputs that name a source column, straight from the picked employee. Unlike
// SearchBtnClick() it neither touches a number input nor reads the employee again.
void SubrecordEntryDialog::fillFromPicker()
{
    Tfrmsystemsearch picker(this);
    if (DialogRunner::run(picker) != QDialog::Accepted || !picker.picked())
        return;
    const SensitiveView view = viewOrDelivered();
    for (const auto& editor : m_editors) {
        const QString& from = editor->field().fromEmployee;
        if (!from.isEmpty())
            editor->setText(copiedValue(view, from, picker.picked()->value(from)));
    }
}

void SubrecordEntryDialog::fieldLeft(FieldEditor* editor)
{
    const EntryField& field = editor->field();
    QString text = editor->text().trimmed();
    // The refusal message takes the focus and can make the input report leaving again; m_checking
    // stops a second message. Disabled inputs may hold a mask, and a marked date holds text that
    // is to be kept, so neither is checked.
    if (m_checking || !editor->widget()->isEnabled() || editor->keepsStoredValue())
        return;
    if (field.numeric() && text.isEmpty()) {
        // An emptied number becomes 0 before any check, so it is not refused for being empty.
        editor->setText(QStringLiteral("0"));
    } else if (std::optional<Refusal> refusal = SubrecordStore::checkField(field, text, false)) {
        m_checking = true;
        showRefusal(this, *refusal);
        m_checking = false;
        QWidget* widget = editor->widget();
        // The focus change that led here may still be under way and win over a direct setFocus(),
        // so the focus is set now and once more from the event loop.
        QTimer::singleShot(0, widget, [widget] { widget->setFocus(); });
        widget->setFocus();
        return;
    } else if (std::optional<QString> date = DateEntry::normalise(text)) {
        editor->setText(*date);
    }
    // Leaving the days field works the date out again even when it was not changed; leaving
    // the start date does not, so tabbing through an edited leave keeps its actual end.
    for (const auto& other : m_editors) {
        // plusDaysOf names the start date column first and the days column second; only leaving
        // the days input matches here.
        if (other->field().plusDaysOf.second == field.column)
            deriveDates(field.column);
    }
}

// Recalculates each date that is defined as a start date plus days. An empty column name means all
// of them; otherwise only those that depend on the changed column. A start of 2024-03-01 with 10
// days gives 2024-03-11.
void SubrecordEntryDialog::deriveDates(const QString& changedColumn)
{
    for (const auto& editor : m_editors) {
        const auto& [dateColumn, daysColumn] = editor->field().plusDaysOf;
        bool follows = changedColumn.isEmpty() || changedColumn == daysColumn || changedColumn == dateColumn;
        if (daysColumn.isEmpty() || !follows)
            continue;
        FieldEditor* date = editorOf(dateColumn);
        FieldEditor* days = editorOf(daysColumn);
        // Half-typed text is no date or number yet: the derived date waits for it.
        std::optional<QDate> end = date && days ? SubrecordStore::plusDays(date->text(), days->text()) : std::nullopt;
        // Without a valid start and day count the date already shown stays.
        if (end)
            editor->setText(toStoredDate(*end));
    }
}

void SubrecordEntryDialog::resetFields()
{
    for (const auto& editor : m_editors)
        editor->reset();
    // Runs after every editor has its default, since a derived date may stand before or after the
    // inputs it is worked out from. It replaces that field's own default.
    deriveDates({});
    focusStart();
}

void SubrecordEntryDialog::focusStart()
{
    // The module's own choice comes first, then the employee number, then the first entry field.
    if (!m_module.focusField.isEmpty())
        focusField(m_module.focusField);
    else if (m_number)
        m_number->setFocus();
    else if (!m_editors.empty())
        m_editors.front()->widget()->setFocus();
}

void SubrecordEntryDialog::focusField(const QString& objectName)
{
    // The search goes through nested widgets too, so IDEdt is found although it sits in a box of
    // its own beside the picker button.
    if (auto* field = findChild<QWidget*>(objectName))
        field->setFocus();
}

void SubrecordEntryDialog::SureBtnClick()
{
    SubrecordEntry entry;
    entry.adding = adding();
    entry.mode = m_mode;
    entry.id = m_id;
    entry.version = m_version;
    if (m_number) {
        entry.bid = m_number->text().trimmed();
        entry.name = m_name->text();
    }
    for (const auto& editor : m_editors) {
        // Every column is sent, masked ones included; entry.kept tells the store which of these
        // texts are not real input.
        entry.values.append({ editor->field().column, editor->text().trimmed() });
        if (editor->keepsStoredValue() || m_masked.contains(editor->field().column))
            entry.kept << editor->field().column;
    }
    std::optional<Refusal> refusal;
    try {
        // Ends with the try block, before any message is opened.
        BusyCursor busy;
        refusal = SubrecordStore(app().db(), m_module).save(entry);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    if (refusal) {
        showRefusal(this, *refusal);
        // The refusal names the input it concerns, and the clerk goes on from there with
        // everything typed still in place.
        focusField(refusal->focus);
        return;
    }
    // After adding, save() has put the new row's id in entry. m_id and the mode do not change, so
    // the next press of the button adds another row.
    emit saved(entry.id);
    if (m_mode == EntryMode::RowCommand && m_module.rowCommand) {
        Messages::information(this, m_module.rowCommand->savedText);
        accept();
        return;
    }
    if (adding()) {
        Messages::information(this, m_module.texts.savedAfterAdd, m_module.texts.savedCaption);
        if (m_number) {
            m_number->clear();
            m_name->clear();
            for (QLineEdit* edit : m_employee)
                edit->clear();
        }
        // For a training course the two dates stay, while name, score, cost and memo go back to
        // their defaults.
        for (const auto& editor : m_editors) {
            if (!editor->field().keepAfterAdd)
                editor->reset();
        }
        // Kept inputs and reset ones are mixed now, so dates that depend on them are worked out
        // afresh.
        deriveDates({});
        focusStart();
        return;
    }
    Messages::information(this, m_module.texts.savedAfterEdit, m_module.texts.savedCaption);
    accept();
}
