/*
 * Builds the inputs of a personnel record from RecordFormDescription::entries() and moves values
 * between them and a PersonnelRecord. Construction creates the inputs and files them in m_inputs
 * under their column name; the later steps look them up there. prepare then supplies captions and
 * list values from the database, so it has to run before a record is shown or typed. showRecord
 * and collect are the two directions of the exchange, while the photograph travels beside the
 * inputs in m_photo. collect does not judge what was typed, so a caller that saves also runs
 * acceptDates, refuse, yearsProblem and acceptIdNumber.
 */
#include "records/ui/RecordForm.h"

#include "base/Clock.h"
#include "base/FieldCatalogue.h"
#include "base/TextRules.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/Messages.h"
#include "records/NumberHolder.h"
#include "records/Seniority.h"
#include "records/ui/DigitKeyFilter.h"
#include "records/ui/IdNumberInput.h"
#include "records/ui/PhotoBox.h"
#include "records/ui/PictureFileDialog.h"
#include "records/ui/Tfrmbase_Pic.h"
#include "records/ui/Tfrmbase_add_pz.h"
#include "settings/AppContext.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Control = RecordFormDescription::Control;
using Group = RecordFormDescription::Group;

// Label and input pairs side by side in a grid row. Three pairs take six grid columns: labels in
// 0, 2 and 4, inputs in 1, 3 and 5.
constexpr int kPairsPerRow = 3;
// Marks an item that only shows a stored value the list does not offer.
constexpr int kStoredOnlyRole = Qt::UserRole + 1;

DateLineEdit* dateInput(QWidget* parent)
{
    auto* edit = new DateLineEdit(parent);
    // Records carried over or imported may have no date here; saving one keeps it so.
    edit->setEmptyAllowed(true);
    edit->setDate(Clock::today());
    return edit;
}

// Shows a value in a selection-only list; one the list does not offer is shown and kept.
void showInFixedList(QComboBox* combo, const QString& text)
{
    // Drops the extra item left by the record shown before, so that it is not offered for this
    // one. Counting down keeps the remaining indexes right while items are removed.
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (combo->itemData(i, kStoredOnlyRole).toBool())
            combo->removeItem(i);
    }
    // An empty text that the list does not offer leaves index at -1, which shows no selection.
    // With the items 男 and 女 and the stored text X, X is appended as item 2, marked and selected;
    // the next call removes it again.
    int index = combo->findText(text);
    if (index < 0 && !text.isEmpty()) {
        combo->addItem(text);
        index = combo->count() - 1;
        combo->setItemData(index, true, kStoredOnlyRole);
    }
    combo->setCurrentIndex(index);
}

// With NoInsert, a text typed into an editable list and confirmed with Enter stays in the edit
// field without becoming a new list item.
QComboBox* comboBox(bool editable, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    return combo;
}

// ClickFocus keeps the photo buttons out of the Tab sequence, and without autoDefault the Enter
// key in a dialog does not press one of them.
QPushButton* photoButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::ClickFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The groups must be built first: connectSeniority, setTabChain and IdNumberInput take their
// inputs from m_inputs, which is filled only by createInput and departmentInput.
RecordForm::RecordForm(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(buildGroup(Group::Basic, QStringLiteral("基本信息")), 1);
    top->addWidget(buildPhotoPanel());
    layout->addLayout(top);
    layout->addWidget(buildGroup(Group::Unit, QStringLiteral("单位信息")));
    layout->addWidget(buildOtherGroup(), 1);
    connectSeniority(QStringLiteral("JobDate"), QStringLiteral("gl"));
    connectSeniority(QStringLiteral("EmployDate"), QStringLiteral("bdwgl"));
    setTabChain();
    m_idNumber = new IdNumberInput(qobject_cast<QLineEdit*>(m_inputs.value(QStringLiteral("CodeID"))), this);
}

QGroupBox* RecordForm::buildGroup(Group group, const QString& title)
{
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    int row = 0;
    int pair = 0;
    // row and pair name the next free place. Two narrow entries, a wide one and a narrow one land
    // in row 0 pairs 0 and 1, row 1 across the full width, and row 2 pair 0.
    for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
        if (entry.group != group)
            continue;
        // A wide entry needs a row of its own, so a row already begun is closed first. With pair
        // at 0 the current row is still empty and is used as it is.
        if (entry.wide && pair > 0) {
            ++row;
            pair = 0;
        }
        QString column = QLatin1String(entry.column);
        auto* label = new QLabel(box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QWidget* field = createInput(entry, box);
        // For the department, the field is a holder whose focus proxy is the line edit; the
        // label's buddy must be that edit, not the holder.
        label->setBuddy(field->focusProxy() ? field->focusProxy() : field);
        m_labels.insert(column, label);
        grid->addWidget(label, row, pair * 2);
        // A wide input spans 3 * 2 - 1 = 5 columns, which is the whole row except the label in
        // column 0.
        grid->addWidget(field, row, pair * 2 + 1, 1, entry.wide ? kPairsPerRow * 2 - 1 : 1);
        if (entry.wide || ++pair == kPairsPerRow) {
            ++row;
            pair = 0;
        }
    }
    // Only the input columns stretch; the labels keep the width of their texts.
    for (int pairColumn = 0; pairColumn < kPairsPerRow; ++pairColumn)
        grid->setColumnStretch(pairColumn * 2 + 1, 1);
    return box;
}

QWidget* RecordForm::buildOtherGroup()
{
    auto* box = new QGroupBox(QStringLiteral("其它信息"), this);
    auto* layout = new QVBoxLayout(box);
    m_tabs = new QTabWidget(box);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
        if (entry.group != Group::Other)
            continue;
        // These inputs get no entry in m_labels, because their caption goes on the tab. prepare
        // therefore treats this group separately and finds the tab through the input itself.
        QWidget* memo = createInput(entry, m_tabs);
        m_tabs->addTab(memo, QString());
    }
    layout->addWidget(m_tabs);
    return box;
}

QWidget* RecordForm::buildPhotoPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("照片"), this);
    auto* layout = new QVBoxLayout(panel);
    m_picture = new PhotoBox(QStringLiteral("照      片"), panel);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(150, 184);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    auto* buttons = new QGridLayout;
    QPushButton* select = photoButton(QStringLiteral("选择图片"), "SelectBtn", panel);
    QPushButton* clear = photoButton(QStringLiteral("清除"), "ClearBtn", panel);
    QPushButton* camera = photoButton(QStringLiteral("照相"), "BtnCamra", panel);
    QPushButton* big = photoButton(QStringLiteral("大图"), "BtnBigPic", panel);
    buttons->addWidget(select, 0, 0);
    buttons->addWidget(clear, 0, 1);
    buttons->addWidget(camera, 1, 0);
    buttons->addWidget(big, 1, 1);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(select, &QPushButton::clicked, this, &RecordForm::selectPicture);
    // Clearing only empties the form's photo; the record gets the empty photo through collect.
    connect(clear, &QPushButton::clicked, this, [this] { setPhoto(Photo()); });
    connect(camera, &QPushButton::clicked, this, &RecordForm::takePicture);
    connect(big, &QPushButton::clicked, this, &RecordForm::showBigPicture);
    return panel;
}

// Creates the control an entry asks for and files it under its column. The returned widget is what
// goes into the layout, which for the department is not the same as the widget in m_inputs.
QWidget* RecordForm::createInput(const RecordFormDescription::Entry& entry, QWidget* parent)
{
    QString column = QLatin1String(entry.column);
    QWidget* input = nullptr;
    switch (entry.control) {
    case Control::LineEdit:
        input = new QLineEdit(parent);
        break;
    case Control::YearsEdit: {
        auto* edit = new QLineEdit(QStringLiteral("0"), parent);
        DigitKeyFilter::install(edit);
        // An emptied box goes back to 0 when editing ends, since yearsProblem would refuse an
        // empty text as not being a whole number.
        connect(edit, &QLineEdit::editingFinished, edit, [edit] {
            if (edit->text().isEmpty())
                edit->setText(QStringLiteral("0"));
        });
        input = edit;
        break;
    }
    case Control::ListCombo:
    case Control::ChoiceCombo:
    case Control::OperatorCombo:
        input = comboBox(true, parent);
        break;
    case Control::FixedList:
        input = comboBox(false, parent);
        break;
    case Control::DatePicker:
        input = dateInput(parent);
        break;
    case Control::Department:
        // Returns early because departmentInput files its line edit itself. Going on to the end
        // would file the holder instead, and text and setText handle no plain QWidget.
        return departmentInput(parent);
    case Control::Memo:
        input = new QPlainTextEdit(parent);
        break;
    }
    input->setObjectName(QLatin1String(entry.objectName));
    // These are the fixed choices of a column; values read from the database are appended later,
    // in prepare.
    if (auto* combo = qobject_cast<QComboBox*>(input))
        combo->addItems(RecordFormDescription::choices(column));
    m_inputs.insert(column, input);
    return input;
}

QWidget* RecordForm::departmentInput(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* edit = new QLineEdit(holder);
    edit->setObjectName(QStringLiteral("DeptEdt"));
    DigitKeyFilter::install(edit);
    auto* button = new QToolButton(holder);
    button->setObjectName(QStringLiteral("BtnSelectDept"));
    button->setText(QStringLiteral("…"));
    button->setToolTip(QStringLiteral("点击选择部门"));
    button->setFocusPolicy(Qt::ClickFocus);
    AccessibleNames::setCompanion(button, edit, QStringLiteral("选择部门"));
    connect(button, &QToolButton::clicked, this, &RecordForm::pickDepartment);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    // Focus given to the holder goes on to the edit, and buildGroup uses the same proxy to find
    // the label's buddy.
    holder->setFocusProxy(edit);
    m_inputs.insert(QStringLiteral("Department"), edit);
    return holder;
}

// Recalculates the years as of today when the date box reports left. Without a valid date the
// years stay as they are, so a figure typed by hand survives an empty date. Both columns must
// exist in the form, the first as a date box and the second as a line edit.
void RecordForm::connectSeniority(const QString& dateColumn, const QString& yearsColumn)
{
    auto* date = qobject_cast<DateLineEdit*>(m_inputs.value(dateColumn));
    auto* years = qobject_cast<QLineEdit*>(m_inputs.value(yearsColumn));
    connect(date, &DateLineEdit::left, this, [date, years] {
        if (date->date().isValid())
            years->setText(QString::number(Seniority::years(date->date(), Clock::today())));
    });
}

// Links each input to the one before it, so Tab follows the order of the description across all
// groups instead of the order in which the widgets were created.
void RecordForm::setTabChain()
{
    QWidget* previous = nullptr;
    for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
        QWidget* current = m_inputs.value(QLatin1String(entry.column));
        if (previous)
            setTabOrder(previous, current);
        previous = current;
    }
}

// List values are appended to what the combo boxes already hold, so this is meant to run once per
// form; a second run would offer the database values twice.
void RecordForm::prepare(Database& db)
{
    QHash<QString, QString> captions = RecordFormDescription::captions(db);
    for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
        QString column = QLatin1String(entry.column);
        QString caption = captions.value(column);
        if (entry.group == Group::Other) {
            // A tab's text names its page, not the text field that fills it.
            m_tabs->setTabText(m_tabs->indexOf(m_inputs.value(column)), caption);
            m_inputs.value(column)->setAccessibleName(AccessibleNames::fromCaption(caption));
            continue;
        }
        m_labels.value(column)->setText(caption);
        auto* combo = qobject_cast<QComboBox*>(m_inputs.value(column));
        if (entry.control == Control::ListCombo) {
            // The catalogue must know the column of every ListCombo entry, as its definition names
            // the reference table and is used without a null check.
            const FieldDef* field = FieldCatalogue::find(column);
            combo->addItems(RecordFormDescription::referenceValues(db, QLatin1String(field->referenceTable)));
        } else if (entry.control == Control::OperatorCombo) {
            combo->addItems(RecordFormDescription::operatorNames(db));
        }
        // Qt selects the first item when an empty combo box is filled. Resetting it here keeps a
        // new record from starting with a value nobody chose.
        if (combo && combo->isEditable())
            combo->setEditText(QString());
        else if (combo)
            combo->setCurrentIndex(-1);
    }
    m_tabs->setCurrentIndex(0);
    AccessibleNames::apply(this);
}

void RecordForm::setDepartmentPicker(DepartmentPicker picker)
{
    m_departmentPicker = std::move(picker);
}

// Returns null for a column the form does not have.
QWidget* RecordForm::input(const QString& column) const
{
    return m_inputs.value(column);
}

// The date box is tested first so that its value is taken in stored form, whatever later test it
// would also match. An unknown column gives an empty text.
QString RecordForm::text(const QString& column) const
{
    QWidget* widget = m_inputs.value(column);
    if (auto* date = qobject_cast<DateLineEdit*>(widget))
        return date->storedText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return memo->toPlainText();
    return {};
}

// Follows the same order of tests as text. An editable list takes any text as it is, while a
// selection-only one needs showInFixedList to display a value it does not offer. An unknown column
// is ignored.
void RecordForm::setText(const QString& column, const QString& text)
{
    QWidget* widget = m_inputs.value(column);
    if (auto* date = qobject_cast<DateLineEdit*>(widget)) {
        date->setStoredText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            showInFixedList(combo, text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        memo->setPlainText(text);
    }
}

void RecordForm::setDate(const QString& column, const QDate& date)
{
    if (auto* edit = qobject_cast<DateLineEdit*>(m_inputs.value(column)))
        edit->setDate(date);
}

// Stops at the first refused date, so the user deals with one at a time and the dates after it are
// not checked yet.
bool RecordForm::acceptDates()
{
    for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
        auto* date = qobject_cast<DateLineEdit*>(m_inputs.value(QLatin1String(entry.column)));
        if (date && !date->acceptInput())
            return false;
    }
    return true;
}

PersonnelRecord RecordForm::collect() const
{
    PersonnelRecord record;
    for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
        QString column = QLatin1String(entry.column);
        QString value = text(column);
        // toInt gives 0 for a text such as 3a, so the record alone does not reveal a typing error.
        // Callers must ask yearsProblem before they write the record.
        if (entry.control == Control::YearsEdit)
            record.setValue(column, value.trimmed().toInt());
        else if (column == QLatin1String("BID") || column == QLatin1String("Department"))
            record.setValue(column, value.trimmed());
        else if (column == QLatin1String("CodeID"))
            record.setValue(column, m_idNumber->valueToStore());
        else
            record.setValue(column, value);
    }
    record.setPhoto(m_photo);
    return record;
}

void RecordForm::showRecord(const PersonnelRecord& record)
{
    for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
        QString column = QLatin1String(entry.column);
        QVariant value = record.value(column);
        // A missing number converts to 0, so the box shows 0 and passes yearsProblem.
        if (entry.control == Control::YearsEdit)
            setText(column, QString::number(value.toLongLong()));
        else
            setText(column, value.toString());
    }
    // Comes after the loop, which has set the box like any other input; IdNumberInput must also
    // learn that this number is a stored one, not one typed in.
    m_idNumber->showStored(record.value(QStringLiteral("CodeID")).toString());
    setPhoto(record.photo());
}

void RecordForm::showStoredValue(const QString& column, const QString& value)
{
    if (column == QLatin1String("CodeID"))
        m_idNumber->showStored(value);
    else
        setText(column, value);
}

void RecordForm::setMasked(const QStringList& columns)
{
    // Only the inputs this made read-only become editable again.
    QStringList changed = m_masked;
    changed.append(columns);
    for (const QString& column : changed) {
        QWidget* input = m_inputs.value(column);
        if (!input)
            continue;
        // Both the previously masked columns and the new ones are visited. If CodeID was masked
        // and columns is now empty, CodeID is still reached here, gives false and becomes editable
        // again.
        const bool masked = columns.contains(column, Qt::CaseInsensitive);
        // Text inputs are made read-only, not disabled, so they can still take the focus;
        // focusedColumn can then tell which masked value the user has clicked.
        if (auto* edit = qobject_cast<QLineEdit*>(input))
            edit->setReadOnly(masked);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(input))
            memo->setReadOnly(masked);
        else
            input->setEnabled(!masked);
        input->setToolTip(masked ? QStringLiteral("敏感信息：点击“显示”查看完整内容") : QString());
    }
    m_masked = columns;
}

// The focus may sit on a child of an input, such as the line edit inside an editable combo box,
// hence the ancestor test.
QString RecordForm::focusedColumn() const
{
    QWidget* focus = QApplication::focusWidget();
    for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it) {
        if (focus && (focus == it.value() || it.value()->isAncestorOf(focus)))
            return it.key();
    }
    return {};
}

// Returns true when there was a problem, so callers stop on true. The number is the input at fault
// unless a case sets another one.
bool RecordForm::refuse(RecordProblem problem)
{
    QString focus = QStringLiteral("BID");
    switch (problem) {
    case RecordProblem::None:
        return false;
    case RecordProblem::EmptyNumber:
        Messages::warning(this, QStringLiteral("请填写编号！"));
        break;
    case RecordProblem::QuoteInNumber:
        Messages::warning(this, QStringLiteral("编号中不能出现引号！"), QStringLiteral("提示"));
        break;
    case RecordProblem::EmptyName:
        Messages::warning(this, QStringLiteral("请填写姓名！"));
        focus = QStringLiteral("Name");
        break;
    case RecordProblem::DuplicateNumber:
        Messages::error(this, QStringLiteral("编号重复，请检查！"), QStringLiteral("编号重复"));
        break;
    case RecordProblem::ResignedNumber: {
        // The problem code does not carry the holder, so it is looked up again for the message; if
        // none is found, the text is built with an empty name.
        std::optional<QString> holder = NumberHolder::resignedHolder(app().db(), text(QStringLiteral("BID")));
        Messages::error(this, NumberHolder::refusalText(holder.value_or(QString())), QStringLiteral("编号重复"));
        break;
    }
    }
    // The focus is set after the message has been shown, so the user can correct the input at
    // once.
    m_inputs.value(focus)->setFocus();
    return true;
}

// Reports the first bad box only. A text of 5 with blanks around it passes, while 12a, an empty
// text or a number too large for an int is refused and quoted in the message.
std::optional<QString> RecordForm::yearsProblem() const
{
    for (const char* column : { "gl", "bdwgl" }) {
        QString value = text(QLatin1String(column)).trimmed();
        bool ok = false;
        value.toInt(&ok);
        if (!ok) {
            QString caption = m_labels.value(QLatin1String(column))->text();
            return QStringLiteral("%1：“%2”不是有效的整数。").arg(caption, value);
        }
    }
    return std::nullopt;
}

bool RecordForm::acceptIdNumber()
{
    return m_idNumber->accept();
}

// The comparison is case-sensitive, so the names must be spelled exactly as in the form
// description. A column missing from this list is emptied for the next person.
bool RecordForm::isKeptForNextPerson(const QString& column) const
{
    static const QStringList kept = { QStringLiteral("BirthDate"), QStringLiteral("JobDate"),
        QStringLiteral("EmployDate"), QStringLiteral("regdate"), QStringLiteral("gl"), QStringLiteral("bdwgl"),
        QStringLiteral("reguser"), QStringLiteral("Department") };
    return kept.contains(column);
}

void RecordForm::clearForNextPerson()
{
    for (const RecordFormDescription::Entry& entry : RecordFormDescription::entries()) {
        QString column = QLatin1String(entry.column);
        if (!isKeptForNextPerson(column))
            setText(column, QString());
    }
    // Makes IdNumberInput forget the previous person's number as well; emptying the box alone
    // would leave it holding the old stored value.
    m_idNumber->showStored(QString());
    setPhoto(Photo());
}

const Photo& RecordForm::photo() const
{
    return m_photo;
}

// The form changes its photo only here, which keeps m_photo, the value that collect hands over, in
// step with the picture on screen.
void RecordForm::setPhoto(const Photo& photo)
{
    m_photo = photo;
    m_picture->setImage(photo.image());
}

void RecordForm::selectPicture()
{
    // No choice or a null photo leaves the present photo in place; only the clear button removes
    // it.
    std::optional<Photo> chosen = PictureFileDialog::choose(this);
    if (chosen && !chosen->isNull())
        setPhoto(*chosen);
}

void RecordForm::takePicture()
{
    std::optional<QImage> picture = Tfrmbase_add_pz::takePicture(this);
    if (picture)
        setPhoto(Photo::fromImage(*picture));
}

void RecordForm::showBigPicture()
{
    if (m_photo.isNull()) {
        Messages::warning(this, QStringLiteral("暂时还没有选好照片文件！"));
        return;
    }
    Tfrmbase_Pic::showPicture(m_photo.image(), this);
}

// Without a picker the button does nothing, and a picker that returns no path leaves the
// department unchanged.
void RecordForm::pickDepartment()
{
    if (!m_departmentPicker)
        return;
    std::optional<QString> path = m_departmentPicker(this);
    if (path)
        setText(QStringLiteral("Department"), *path);
}
