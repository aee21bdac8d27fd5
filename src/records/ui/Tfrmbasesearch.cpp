#include "records/ui/Tfrmbasesearch.h"

#include "base/Clock.h"
#include "base/FieldCatalogue.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "privacy/ui/SensitiveSearch.h"
#include "records/StaffSearch.h"
#include "records/ui/MainList.h"
#include "records/ui/SearchRun.h"
#include "records/ui/Tfrmbasesearch_gaoji.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Leaves m_target empty. The non-null m_list is what SearchBtnClick and GaojiBtnClick test to know
// that the main list is the host.
Tfrmbasesearch::Tfrmbasesearch(MainList& list, QWidget* parent)
    : QDialog(parent)
    , m_list(&list)
{
    setObjectName(QStringLiteral("Tfrmbasesearch"));
    setWindowTitle(QStringLiteral("档案资料查询"));
    buildUi(QStringLiteral("查询条件"), true);
    start();
}

// Leaves m_list null, so searches go to m_target.show. That function must be callable, because
// calling an empty std::function throws.
Tfrmbasesearch::Tfrmbasesearch(StaffSearchTarget target, QWidget* parent)
    : QDialog(parent)
    , m_target(std::move(target))
{
    // The names are read from m_target, as the parameter has already been moved from.
    setObjectName(m_target.objectName);
    setWindowTitle(m_target.caption);
    buildUi(m_target.group, false);
    start();
}

// Needs the widgets and connections that buildUi makes, so it has to run after it.
void Tfrmbasesearch::start()
{
    m_fuzzy->setChecked(true);
    m_to->setDate(Clock::today());
    // The range starts a week back: on 15 March it reads 8 March to 15 March.
    m_from->setDate(Clock::today().addDays(-7));
    // The label is what the user sees; the column name travels along as item data and is what the
    // criterion is later built from.
    for (const FieldDef* field : FieldCatalogue::searchFields())
        m_item->addItem(QString::fromUtf8(field->searchLabel), QString::fromLatin1(field->column));
    // A combo box selects its first entry when it is filled, so the selection is cleared to make
    // the user choose a field.
    m_item->setCurrentIndex(-1);
    // Called directly because an index that is already -1, as with an empty field list, sends no
    // change signal and would leave both inputs visible.
    TiaoJianCmbChange();
    m_item->setFocus();
}

void Tfrmbasesearch::buildUi(const QString& group, bool offersAdvanced)
{
    m_item = new QComboBox(this);
    m_item->setObjectName(QStringLiteral("TiaoJianCmb"));
    m_item->setMaxVisibleItems(20);
    m_item->setMinimumWidth(160);
    auto* itemLabel = new QLabel(QStringLiteral("查询依据："), this);
    itemLabel->setBuddy(m_item);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("SearchStrEdt"));
    m_textLabel = new QLabel(QStringLiteral("查询内容："), this);
    m_textLabel->setBuddy(m_text);
    m_from = SearchRun::dateEdit(this, QStringLiteral("DTP1"));
    m_until = new QLabel(QStringLiteral("至"), this);
    m_to = SearchRun::dateEdit(this, QStringLiteral("DTP2"));
    m_until->setBuddy(m_to);
    // The label points at one input at a time; the one it leaves keeps a name of its own.
    m_from->setAccessibleName(QStringLiteral("日期范围"));
    m_to->setAccessibleName(QStringLiteral("日期范围 至"));
    auto* value = new QHBoxLayout;
    value->addWidget(m_text, 1);
    value->addWidget(m_from);
    value->addWidget(m_until);
    value->addWidget(m_to);

    // The two radio buttons share a parent and so exclude each other without a button group.
    m_fuzzy = new QRadioButton(QStringLiteral("模糊查询"), this);
    m_fuzzy->setObjectName(QStringLiteral("Opt1"));
    m_exact = new QRadioButton(QStringLiteral("精确查询"), this);
    m_exact->setObjectName(QStringLiteral("Opt2"));

    auto* fields = new QGridLayout;
    fields->addWidget(itemLabel, 0, 0);
    fields->addWidget(m_item, 0, 1);
    fields->addWidget(m_textLabel, 1, 0);
    fields->addLayout(value, 1, 1);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_fuzzy);
    modes->addWidget(m_exact);
    modes->addStretch();
    fields->addLayout(modes, 2, 1);
    auto* box = new QGroupBox(group, this);
    box->setLayout(fields);

    auto* search = SearchRun::button(this, QStringLiteral("SearchBtn"), QStringLiteral("查询(&S)"));
    auto* advanced = SearchRun::button(this, QStringLiteral("GaojiBtn"), QStringLiteral("高级查询"));
    auto* cancel = SearchRun::button(this, QStringLiteral("CancelBtn"), QStringLiteral("取消(&C)"));
    connect(search, &QPushButton::clicked, this, &Tfrmbasesearch::SearchBtnClick);
    connect(advanced, &QPushButton::clicked, this, &Tfrmbasesearch::GaojiBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_item, &QComboBox::currentIndexChanged, this, &Tfrmbasesearch::TiaoJianCmbChange);
    // Enter in the search text leads to the search button, which a second Enter presses.
    search->setAutoDefault(true);
    m_search = search;
    // Installed after m_search is set, since the filter moves the focus there.
    m_text->installEventFilter(this);

    // The button is built for both hosts and hidden for a target, which has no main list to hand
    // to the advanced search.
    advanced->setVisible(offersAdvanced);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(advanced);
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    // One tab chain serves both kinds of field, because Tab passes over hidden inputs.
    setTabOrder(m_item, m_text);
    setTabOrder(m_text, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_fuzzy);
    setTabOrder(m_fuzzy, search);
    resize(460, sizeHint().height());
}

// Returning true consumes the key, so the dialog does not also treat the same Enter as a press of
// its default button. Return and the keypad's Enter arrive as different key codes and are both
// handled.
bool Tfrmbasesearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_search->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With no field chosen the item data is invalid and gives an empty column name. A lookup that
// finds nothing counts as a text field, so the text input is the fallback.
bool Tfrmbasesearch::chosenItemIsDate() const
{
    const FieldDef* field = FieldCatalogue::find(m_item->currentData().toString());
    return field && field->searchKind == SearchKind::DateRange;
}

void Tfrmbasesearch::TiaoJianCmbChange()
{
    bool date = chosenItemIsDate();
    m_text->setVisible(!date);
    m_textLabel->setText(date ? QStringLiteral("日期范围：") : QStringLiteral("查询内容："));
    // The cast gives both branches of the conditional the pointer type that setBuddy takes. The
    // buddy has to follow the visible input, or the label would point at a hidden one.
    m_textLabel->setBuddy(date ? static_cast<QWidget*>(m_from) : m_text);
    m_from->setVisible(date);
    m_until->setVisible(date);
    m_to->setVisible(date);
}

void Tfrmbasesearch::SearchBtnClick()
{
    if (m_item->currentIndex() < 0) {
        Messages::information(this, QStringLiteral("请选择查询依据！"));
        m_item->setFocus();
        return;
    }
    if (chosenItemIsDate() && !(m_from->acceptInput() && m_to->acceptInput()))
        return;
    const QString column = m_item->currentData().toString();
    SearchCriterion criterion = chosenItemIsDate() ? SearchCriterion::between(column, m_from->date(), m_to->date())
                                                   : SearchCriterion::matching(column, m_text->text());
    SearchMode mode = m_exact->isChecked() ? SearchMode::Exact : SearchMode::Fuzzy;
    if (!m_list && !allowSensitiveSearch(this, { column }, QStringLiteral("baseinfo")))
        return;
    bool shown = m_list ? SearchRun::show(this, *m_list, { criterion }, mode)
                        : m_target.show(this, StaffSearch::filter({ criterion }, mode));
    if (shown)
        accept();
}

void Tfrmbasesearch::GaojiBtnClick()
{
    if (!m_list)
        return;
    // The advanced window works on the same main list. If it is accepted this window closes too;
    // if it is cancelled the simple search stays as it was.
    Tfrmbasesearch_gaoji advanced(*m_list, this);
    if (DialogRunner::run(advanced) == QDialog::Accepted)
        accept();
}
