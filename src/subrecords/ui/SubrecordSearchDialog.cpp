/*
 * Collects one search condition for a module and turns it into a source for the list. The chosen
 * entry of searchItems steers it all: itemChosen shows the inputs for its kind, and request()
 * reads the value back from them. SearchBtnClick checks the input, lets SubrecordQueries build the
 * source, stores it in m_result and accepts. The position in the item box is used directly as the
 * index into searchItems, so the two must keep the same order.
 */
#include "subrecords/ui/SubrecordSearchDialog.h"

#include "base/Clock.h"
#include "base/Money.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "privacy/ui/SensitiveSearch.h"
#include "subrecords/SubrecordModule.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

SubrecordSearchDialog::SubrecordSearchDialog(const SubrecordModule& module, QWidget* parent)
    : QDialog(parent)
    , m_module(module)
{
    setObjectName(module.searchDialog);
    setWindowTitle(module.searchCaption);
    auto* group = new QGroupBox(module.searchGroup, this);
    // Both radio buttons have the same parent, so checking one unchecks the other. That is why
    // request() needs to read only m_exact.
    m_fuzzy = new QRadioButton(QStringLiteral("模糊查询"), group);
    m_fuzzy->setObjectName(QStringLiteral("Opt1"));
    m_fuzzy->setChecked(true);
    m_exact = new QRadioButton(QStringLiteral("精确查询"), group);
    m_exact->setObjectName(QStringLiteral("Opt2"));
    m_item = new QComboBox(group);
    m_item->setObjectName(QStringLiteral("TiaoJianCmb"));
    for (const SearchItem& item : module.searchItems)
        m_item->addItem(item.caption);
    // A combo box selects its first entry once it is filled. Clearing that makes the user choose,
    // and SearchBtnClick refuses an index of -1.
    m_item->setCurrentIndex(-1);

    m_text = new QLineEdit(group);
    m_text->setObjectName(QStringLiteral("SearchStrEdt"));
    m_from = new DateLineEdit(group);
    m_from->setObjectName(QStringLiteral("DTP1"));
    // The range starts as the past week: on the 15th it runs from the 8th to the 15th.
    m_from->setDate(Clock::today().addDays(-7));
    m_to = new DateLineEdit(group);
    m_to->setObjectName(QStringLiteral("DTP2"));
    m_to->setDate(Clock::today());
    m_to_label = new QLabel(QStringLiteral("至"), group);
    m_comparison = new QComboBox(group);
    m_comparison->setObjectName(QStringLiteral("TsCmb"));
    m_comparison->addItems(SubrecordQueries::comparisons());
    m_number = new QLineEdit(group);
    m_number->setObjectName(QStringLiteral("NumberEdt"));
    // This limits the characters, not the value: "1.2.3" and an empty text both pass, and a minus
    // sign cannot be typed. Amounts are checked in numberLeft, and search() can still refuse the
    // number.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_number));
    m_choice = new QComboBox(group);
    m_choice->setObjectName(QStringLiteral("ChoiceCmb"));
    // The condition's label names the text input; the inputs shown instead carry their names.
    m_from->setAccessibleName(QStringLiteral("查询条件 从"));
    m_to->setAccessibleName(QStringLiteral("查询条件 至"));
    m_comparison->setAccessibleName(QStringLiteral("比较方式"));
    m_number->setAccessibleName(QStringLiteral("查询数值"));
    m_choice->setAccessibleName(QStringLiteral("查询条件"));

    auto* modes = new QHBoxLayout;
    modes->addWidget(m_fuzzy);
    modes->addWidget(m_exact);
    auto* condition = new QHBoxLayout;
    condition->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget :
        std::initializer_list<QWidget*> { m_text, m_from, m_to_label, m_to, m_comparison, m_number, m_choice })
        condition->addWidget(widget);
    auto* conditionLabel = new QLabel(QStringLiteral("查询条件："), group);
    conditionLabel->setBuddy(m_text);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("查询方式："), modes);
    form->addRow(QStringLiteral("查询依据："), m_item);
    form->addRow(conditionLabel, condition);

    auto* search = new QPushButton(QStringLiteral("查询(&S)"), this);
    search->setObjectName(QStringLiteral("SearchBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(search, &QPushButton::clicked, this, &SubrecordSearchDialog::SearchBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Connected only after the box is filled and cleared, so those steps do not call itemChosen
    // early. The explicit call at the end sets the first state instead.
    connect(m_item, &QComboBox::currentIndexChanged, this, &SubrecordSearchDialog::itemChosen);
    for (QWidget* input : std::initializer_list<QWidget*> { m_text, m_to, m_number, m_choice })
        setTabOrder(input, search);
    EntryKeys::install(this, EntryKeys::EscapeOnly);
    connect(m_text, &QLineEdit::returnPressed, search, [search] { search->setFocus(); });
    // Enter only moves on to the search button. It also finishes the edit, so numberLeft checks an
    // amount before the search is started.
    connect(m_number, &QLineEdit::returnPressed, search, [search] { search->setFocus(); });
    connect(m_number, &QLineEdit::editingFinished, this, &SubrecordSearchDialog::numberLeft);
    itemChosen(-1);
}

// Shows the inputs that belong to the item's kind and hides the others. An index of -1 counts as
// Text, so the plain text input is visible before a choice is made.
void SubrecordSearchDialog::itemChosen(int index)
{
    SearchItem::Kind kind = index >= 0 ? m_module.searchItems[index].kind : SearchItem::Kind::Text;
    bool dates = kind == SearchItem::Kind::DateRange;
    bool compare = kind == SearchItem::Kind::NumberCompare || kind == SearchItem::Kind::MoneyCompare;
    bool choice = kind == SearchItem::Kind::Choice;
    m_text->setVisible(kind == SearchItem::Kind::Text);
    m_from->setVisible(dates);
    m_to_label->setVisible(dates);
    m_to->setVisible(dates);
    m_comparison->setVisible(compare);
    m_number->setVisible(compare);
    m_choice->setVisible(choice);
    QString inputName = index >= 0 ? m_module.searchItems[index].inputName : QString();
    // One number input and one choice box serve all items. Each takes the item's own input name
    // while it is in use and falls back to its standard name otherwise, so a name left by an
    // earlier item does not stick.
    m_number->setObjectName(compare && !inputName.isEmpty() ? inputName : QStringLiteral("NumberEdt"));
    m_choice->setObjectName(choice && !inputName.isEmpty() ? inputName : QStringLiteral("ChoiceCmb"));
    // The item's starting text replaces whatever was typed for a previous item, each time an item
    // is chosen.
    if (compare)
        m_number->setText(m_module.searchItems[index].initialText);
    if (choice) {
        // Without clearing, the choices of the previously chosen item would stay in the box.
        m_choice->clear();
        m_choice->addItems(m_module.searchItems[index].choices);
    }
}

bool SubrecordSearchDialog::moneyChosen() const
{
    int index = m_item->currentIndex();
    return index >= 0 && m_module.searchItems[index].kind == SearchItem::Kind::MoneyCompare;
}

// Needs a chosen item, because the current index is used unchecked. Both callers make sure of that
// first.
void SubrecordSearchDialog::refuseNumber()
{
    const QString& wrong = m_module.searchItems[m_item->currentIndex()].wrongText;
    QString text = wrong.isEmpty() ? QStringLiteral("请输入正确的数值！") : wrong;
    // While the message is open the number input can report a finished edit again. The flag makes
    // numberLeft return at once, so a second message does not open on top of the first.
    m_checking = true;
    if (moneyChosen())
        Messages::error(this, text, QStringLiteral("提示"));
    else
        Messages::information(this, text);
    m_checking = false;
    m_number->setFocus();
}

// An amount is checked as it is left, as in the entry dialog: empty becomes 0.
void SubrecordSearchDialog::numberLeft()
{
    // Only amounts are checked on leaving the input. Plain numbers wait until the search is built.
    if (m_checking || !moneyChosen())
        return;
    QString text = m_number->text().trimmed();
    if (text.isEmpty())
        m_number->setText(QStringLiteral("0"));
    else if (!Money::parse(text))
        refuseNumber();
}

// Needs a chosen item as well. Dates and comparison are filled in for every kind, even when their
// inputs are hidden; only the text depends on the kind, read from the input that itemChosen
// showed.
SearchRequest SubrecordSearchDialog::request() const
{
    SearchRequest request;
    request.item = m_item->currentIndex();
    request.exact = m_exact->isChecked();
    request.from = m_from->date();
    request.to = m_to->date();
    request.comparison = m_comparison->currentText();
    SearchItem::Kind kind = m_module.searchItems[request.item].kind;
    if (kind == SearchItem::Kind::Choice)
        request.text = m_choice->currentText();
    else if (kind == SearchItem::Kind::NumberCompare || kind == SearchItem::Kind::MoneyCompare)
        request.text = m_number->text();
    else
        request.text = m_text->text();
    return request;
}

void SubrecordSearchDialog::SearchBtnClick()
{
    if (m_item->currentIndex() < 0) {
        Messages::information(this, QStringLiteral("请选择查询依据！"));
        m_item->setFocus();
        return;
    }
    bool dates = m_module.searchItems[m_item->currentIndex()].kind == SearchItem::Kind::DateRange;
    // The second date is checked only once the first is accepted. If either is refused, the dialog
    // stays open.
    if (dates && !(m_from->acceptInput() && m_to->acceptInput()))
        return;
    // Asked before the source is built, so a refusal leaves m_result untouched and the dialog open
    // for another choice.
    if (!allowSensitiveSearch(this, { m_module.searchItems[m_item->currentIndex()].column }, m_module.table))
        return;
    try {
        m_result = SubrecordQueries(m_module).search(request());
    } catch (const std::invalid_argument&) {
        refuseNumber();
        return;
    }
    // Comes after m_result is set, because the list window reads result() as soon as the dialog
    // reports Accepted.
    accept();
}

// Empty until a search has been built, so a caller has to test it before use.
std::optional<GridSource> SubrecordSearchDialog::result() const
{
    return m_result;
}
