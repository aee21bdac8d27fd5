/*
 * Shows postcode rows in a four-column grid with a search bar above it and buttons below. The rows
 * come from PostcodeTable: the whole table when the window is built, the matches after a search,
 * and showRows replaces the grid's content with them. Adding, editing and deleting change single
 * grid rows afterwards instead of reading the table again, so the grid can hold rows that don't
 * match the last search.
 */
#include "tools/ui/TfrmYouBian.h"

#include "base/ui/AccessibleNames.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"
#include "tools/ui/Tfrmyoubian_add.h"
#include "tools/ui/Tfrmyoubian_edit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* addButton(QWidget* parent, QHBoxLayout* layout, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // QDialog makes its push buttons auto-default, so Enter could otherwise press one of these.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

} // namespace

TfrmYouBian::TfrmYouBian(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmYouBian"));
    setWindowTitle(QStringLiteral("邮编区号查询"));
    auto* layout = new QVBoxLayout(this);
    buildSearchBar(layout);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    AccessibleNames::nameList(m_grid, QStringLiteral("邮编区号"));
    m_grid->setToolTip(QStringLiteral("双击鼠标修改选中记录！"));
    m_grid->setHorizontalHeaderLabels(
        { QStringLiteral("省份"), QStringLiteral("城市"), QStringLiteral("区号"), QStringLiteral("邮编") });
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    // A click on a title sorts the rows shown by that column, as long as the window is open.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Sorting runs once per change of the indicator instead of through setSortingEnabled, so a row
    // keeps its index while setRow fills its cells. A row added or edited later stays where it is
    // until a title is clicked again.
    connect(m_grid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_grid,
        [this](int column, Qt::SortOrder order) { m_grid->sortItems(column, order); });
    const int widths[] = { 100, 130, 80, 90 };
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnWidth(column, widths[column]);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TfrmYouBian::EditBtnClick);
    layout->addWidget(m_grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(this, buttons, QStringLiteral("添加(&A)"), "AddBtn"), &QPushButton::clicked, this,
        &TfrmYouBian::AddBtnClick);
    connect(addButton(this, buttons, QStringLiteral("修改(&E)"), "EditBtn"), &QPushButton::clicked, this,
        &TfrmYouBian::EditBtnClick);
    connect(addButton(this, buttons, QStringLiteral("删除(&D)"), "DeleteBtn"), &QPushButton::clicked, this,
        &TfrmYouBian::DeleteBtnClick);
    connect(
        addButton(this, buttons, QStringLiteral("退出(&X)"), "ExitBtn"), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
    EntryKeys::install(this, EntryKeys::EnterAndEscape);
    resize(500, 460);

    // If the read fails, construction still finishes and the grid stays empty.
    try {
        showRows(PostcodeTable(app().db()).all());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void TfrmYouBian::buildSearchBar(QVBoxLayout* layout)
{
    m_condition = new QComboBox(this);
    m_condition->setObjectName(QStringLiteral("CmbTiaoJian"));
    m_condition->addItems(
        { QStringLiteral("省份"), QStringLiteral("城市"), QStringLiteral("区号"), QStringLiteral("邮编") });
    m_condition->setCurrentIndex(0);
    auto* conditionLabel = new QLabel(QStringLiteral("查询条件："), this);
    conditionLabel->setBuddy(m_condition);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("TxtSearch"));
    // The text box has no caption of its own: the condition names what is typed into it.
    m_text->setAccessibleName(QStringLiteral("查询内容"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(conditionLabel);
    bar->addWidget(m_condition);
    bar->addWidget(m_text, 1);
    m_search = addButton(this, bar, QStringLiteral("查询(&S)"), "SearchBtn");
    // Enter in the text box moves here; Enter again searches.
    m_search->setAutoDefault(true);
    connect(m_search, &QPushButton::clicked, this, &TfrmYouBian::SearchBtnClick);
    layout->addLayout(bar);
    setTabOrder(m_condition, m_text);
    setTabOrder(m_text, m_search);
}

void TfrmYouBian::SearchBtnClick()
{
    // The position in the list is cast directly to the column, so the entries added in
    // buildSearchBar must keep the order of PostcodeColumn's values.
    const auto column = static_cast<PostcodeColumn>(m_condition->currentIndex());
    try {
        // The search runs before showRows clears anything, so an error leaves the previous list in
        // place.
        showRows(PostcodeTable(app().db()).search(column, m_text->text().trimmed()));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void TfrmYouBian::AddBtnClick()
{
    Tfrmyoubian_add window(this);
    // The result is ignored because the window stores each row as it is saved: closing it by any
    // way leaves those rows in the table.
    DialogRunner::run(window);
    // The new rows join the list shown, whatever the last search was.
    for (const PostcodeRow& row : window.addedRows())
        appendRow(row);
}

void TfrmYouBian::EditBtnClick()
{
    const qint64 id = currentId();
    if (id == 0) {
        Messages::information(this, QStringLiteral("没有要修改的数据！"));
        return;
    }
    Tfrmyoubian_edit window(id, this);
    // savedRow is filled only by a successful save, so a cancelled window must leave the grid row
    // as it was.
    if (DialogRunner::run(window) == QDialog::Accepted)
        setRow(m_grid->currentRow(), window.savedRow());
}

void TfrmYouBian::DeleteBtnClick()
{
    const qint64 id = currentId();
    if (id == 0) {
        Messages::information(this, QStringLiteral("没有要删除的数据！"));
        return;
    }
    const int index = m_grid->currentRow();
    const QString question = QStringLiteral("确实要删除【") + m_grid->item(index, 0)->text()
        + QStringLiteral("】省，城市为〖") + m_grid->item(index, 1)->text() + QStringLiteral("〗的记录吗？");
    if (!Messages::question(this, question))
        return;
    // The table row goes first: on an error the return below keeps the grid row, which still has
    // its record.
    try {
        PostcodeTable(app().db()).remove(id);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    m_grid->removeRow(index);
}

void TfrmYouBian::showRows(const QList<PostcodeRow>& rows)
{
    // A new list starts in the order the rows came in, with no title marked as sorted.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->setRowCount(0);
    for (const PostcodeRow& row : rows)
        appendRow(row);
    // Making the first row current gives the edit and delete buttons a target at once; after an
    // empty result currentId returns 0.
    if (!rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

void TfrmYouBian::appendRow(const PostcodeRow& row)
{
    const int index = m_grid->rowCount();
    m_grid->insertRow(index);
    // Each cell needs its item before setRow, which writes through item() and expects one in every
    // column.
    for (int column = 0; column < 4; ++column)
        m_grid->setItem(index, column, new QTableWidgetItem);
    setRow(index, row);
}

void TfrmYouBian::setRow(int index, const PostcodeRow& row)
{
    const QStringList texts = { row.province, row.city, row.telId, row.postId };
    for (int column = 0; column < 4; ++column)
        m_grid->item(index, column)->setText(texts[column]);
    // The id sits on the item in column 0, so it moves along when the rows are sorted.
    m_grid->item(index, 0)->setData(Qt::UserRole, row.id);
}

qint64 TfrmYouBian::currentId() const
{
    const int index = m_grid->currentRow();
    // currentRow() is -1 when no cell is current. An item without a stored id gives 0 as well,
    // because an invalid QVariant converts to 0.
    if (index < 0 || !m_grid->item(index, 0))
        return 0;
    return m_grid->item(index, 0)->data(Qt::UserRole).toLongLong();
}
