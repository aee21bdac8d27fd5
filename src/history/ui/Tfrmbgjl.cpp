#include "history/ui/Tfrmbgjl.h"

#include "access/ui/RequireRight.h"
#include "app/AppContext.h"
#include "app/ui/BusyCursor.h"
#include "app/ui/DateLineEdit.h"
#include "app/ui/DialogRunner.h"
#include "app/ui/Messages.h"
#include "db/DbError.h"
#include "db/PageStore.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeRows.h"
#include "personnelfile/PageCheck.h"
#include "report/ui/ReportCommands.h"
#include "sheet/ui/ListExportCommands.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iterator>
#include <memory>

namespace {

constexpr int kPage = 200;
enum Role { EntryRole = Qt::UserRole, GroupRole, IsGroupRole, FilledRole };
enum Column { AtColumn, OperatorColumn, HostColumn, KindColumn, TableColumn, BidColumn, LabelColumn, TextColumn };

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfrmbgjl::Tfrmbgjl(QWidget* parent, const QString& person)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmbgjl"));
    setWindowTitle(QStringLiteral("档案变更记录"));
    resize(1100, 640);
    buildFilters();
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("HistoryTree"));
    m_tree->setAccessibleName(QStringLiteral("变更记录列表"));
    m_tree->setHeaderLabels(
        { QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("计算机"), QStringLiteral("类别"),
            QStringLiteral("数据表"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("变更内容") });
    m_tree->setUniformRowHeights(true);
    const int widths[] = { 140, 80, 100, 110, 90, 70, 80 };
    for (int column = 0; column < int(std::size(widths)); ++column)
        m_tree->setColumnWidth(column, widths[column]);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLbl"));
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_status);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &Tfrmbgjl::fill);
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == m_tree->verticalScrollBar()->maximum())
            loadMore();
    });
    m_person->setText(person);
    SearchBtnClick();
}

void Tfrmbgjl::buildFilters()
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto labelled = [&](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field);
    };
    m_from = new DateLineEdit(this);
    m_from->setObjectName(QStringLiteral("FromDate"));
    m_from->setEmptyAllowed(true);
    m_to = new DateLineEdit(this);
    m_to->setObjectName(QStringLiteral("ToDate"));
    m_to->setEmptyAllowed(true);
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("OperatorCmb"));
    m_operator->addItem(QStringLiteral("全部"), QString());
    for (const QString& name : ChangeHistory::operators(app().db()))
        m_operator->addItem(name, name);
    m_person = new QLineEdit(this);
    m_person->setObjectName(QStringLiteral("PersonEdt"));
    m_person->setPlaceholderText(QStringLiteral("编号或姓名"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindCmb"));
    m_kind->addItem(QStringLiteral("全部"), QString());
    for (const QString& kind : ChangeKind::all())
        m_kind->addItem(kind, kind);
    m_table = new QComboBox(this);
    m_table->setObjectName(QStringLiteral("TableCmb"));
    m_table->addItem(QStringLiteral("全部"), QString());
    for (const auto& [table, caption] : ChangeCaptions::tables())
        m_table->addItem(caption, table);
    labelled(QStringLiteral("起始日期："), m_from);
    labelled(QStringLiteral("截止日期："), m_to);
    labelled(QStringLiteral("操作员："), m_operator);
    labelled(QStringLiteral("人员："), m_person);
    labelled(QStringLiteral("类别："), m_kind);
    labelled(QStringLiteral("数据表："), m_table);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    QPushButton* search = button(this, "SearchBtn", QStringLiteral("查询(&S)"));
    QPushButton* check = button(this, "CheckBtn", QStringLiteral("校验(&V)"));
    QPushButton* exportButton = button(this, "ExportBtn", QStringLiteral("导出(&E)"));
    QPushButton* print = button(this, "PrintBtn", QStringLiteral("打印(&P)"));
    QPushButton* career = button(this, "CareerBtn", QStringLiteral("履历(&L)"));
    QPushButton* close = button(this, "CloseBtn", QStringLiteral("关闭(&C)"));
    for (QPushButton* b : { search, check, exportButton, print, career })
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(search, &QPushButton::clicked, this, &Tfrmbgjl::SearchBtnClick);
    connect(check, &QPushButton::clicked, this, &Tfrmbgjl::CheckBtnClick);
    connect(exportButton, &QPushButton::clicked, this, &Tfrmbgjl::ExportBtnClick);
    connect(print, &QPushButton::clicked, this, &Tfrmbgjl::PrintBtnClick);
    connect(career, &QPushButton::clicked, this, &Tfrmbgjl::CareerBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_person, &QLineEdit::returnPressed, this, &Tfrmbgjl::SearchBtnClick);
}

QTreeWidget* Tfrmbgjl::tree() const
{
    return m_tree;
}

ChangeFilter Tfrmbgjl::filter() const
{
    ChangeFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    filter.operatorName = m_operator->currentData().toString();
    filter.person = m_person->text().trimmed();
    filter.kind = m_kind->currentData().toString();
    filter.table = m_table->currentData().toString();
    return filter;
}

void Tfrmbgjl::SearchBtnClick()
{
    if (!m_from->acceptInput() || !m_to->acceptInput())
        return;
    m_shown = filter();
    m_tree->clear();
    m_lastGroup = 0;
    m_complete = false;
    loadMore();
}

void Tfrmbgjl::loadMore()
{
    if (m_complete)
        return;
    try {
        BusyCursor busy;
        const QList<ChangeLine> lines = ChangeHistory::lines(app().db(), m_shown, m_lastGroup, kPage);
        for (const ChangeLine& line : lines) {
            m_tree->addTopLevelItem(entryItem(line.first, line.count));
            m_lastGroup = line.first.group;
        }
        m_complete = lines.size() < kPage;
        m_status->setText(QStringLiteral("已列出 %1 条%2")
                              .arg(m_tree->topLevelItemCount())
                              .arg(m_complete ? QString() : QStringLiteral("，向下滚动列出更多")));
    } catch (const DbError& error) {
        m_complete = true;
        Messages::error(this, error.message());
    }
}

QTreeWidgetItem* Tfrmbgjl::entryItem(const ChangeEntry& entry, int count)
{
    auto* item = new QTreeWidgetItem;
    item->setText(AtColumn, entry.at);
    item->setText(OperatorColumn, entry.operatorName);
    item->setText(HostColumn, entry.host);
    item->setText(KindColumn, ChangeCaptions::kind(entry));
    item->setText(TableColumn, ChangeCaptions::table(entry.table));
    item->setText(BidColumn, entry.bid);
    item->setText(LabelColumn, entry.label);
    item->setData(AtColumn, EntryRole, entry.id);
    item->setData(AtColumn, GroupRole, entry.group);
    if (count > 1) {
        item->setText(TextColumn, QStringLiteral("共 %1 条变更").arg(count));
        item->setData(AtColumn, IsGroupRole, true);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return item;
    }
    item->setText(TextColumn, ChangeCaptions::summary(entry));
    for (const ChangeField& field : entry.fields) {
        auto* child = new QTreeWidgetItem(item);
        child->setText(TextColumn, ChangeCaptions::fieldLine(entry.table, field));
    }
    item->setData(AtColumn, FilledRole, true);
    return item;
}

// A group's entries are read when it is first opened.
void Tfrmbgjl::fill(QTreeWidgetItem* item)
{
    if (item->data(AtColumn, FilledRole).toBool() || !item->data(AtColumn, IsGroupRole).toBool())
        return;
    item->setData(AtColumn, FilledRole, true);
    try {
        for (const ChangeEntry& entry :
            ChangeHistory::group(app().db(), item->data(AtColumn, GroupRole).toLongLong(), m_shown))
            item->addChild(entryItem(entry, 1));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

QList<ChangeEntry> Tfrmbgjl::shownEntries()
{
    QList<ChangeEntry> entries;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        const bool isGroup = item->data(AtColumn, IsGroupRole).toBool();
        const qint64 id = item->data(AtColumn, EntryRole).toLongLong();
        for (const ChangeEntry& entry :
            ChangeHistory::group(app().db(), item->data(AtColumn, GroupRole).toLongLong(), m_shown)) {
            if (isGroup || entry.id == id)
                entries << entry;
        }
    }
    return entries;
}

namespace {

QString pageFaultText(const QList<PageFault>& faults)
{
    QStringList lines;
    for (qsizetype i = 0; i < faults.size() && i < 10; ++i)
        lines << faults[i].message();
    if (faults.size() > 10)
        lines << QStringLiteral("……共 %1 页。").arg(faults.size());
    return QStringLiteral("变更记录完整，但档案材料有 %1 页与变更记录中的校验值不符：\n").arg(faults.size())
        + lines.join(QLatin1Char('\n'));
}

} // namespace

void Tfrmbgjl::CheckBtnClick()
{
    try {
        BusyCursor busy;
        std::optional<ChainBreak> broken = ChangeHistory::check(app().db());
        const QList<PageFault> pages = PageCheck::run(app().db(), *PageStore::open(app().db()));
        if (broken)
            Messages::warning(this, broken->message(), QStringLiteral("变更记录校验"));
        else if (!pages.isEmpty())
            Messages::warning(this, pageFaultText(pages), QStringLiteral("变更记录校验"));
        else
            Messages::information(this,
                QStringLiteral("变更记录完整，共 %1 条，未发现改动。").arg(ChangeHistory::count(app().db())),
                QStringLiteral("变更记录校验"));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void Tfrmbgjl::ExportBtnClick()
{
    if (m_tree->topLevelItemCount() == 0) {
        Messages::information(this, QStringLiteral("表格内没有要导出的数据！"));
        return;
    }
    std::optional<QString> path = chooseExportFile(this, QStringLiteral("档案变更记录"));
    if (!path)
        return;
    try {
        std::unique_ptr<QStandardItemModel> model(ChangeRows::model(shownEntries()));
        QList<ListSheet::Column> columns;
        const QStringList captions = ChangeRows::captions();
        for (int i = 0; i < captions.size(); ++i)
            columns.append({ i, captions[i], i >= 8 ? 200 : 90, SheetCell::Kind::Text });
        writeListSheet(this, *model, columns, *path);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void Tfrmbgjl::PrintBtnClick()
{
    if (m_tree->topLevelItemCount() == 0) {
        Messages::information(this, QStringLiteral("没有要打印的数据！"));
        return;
    }
    try {
        showReportPreview(this, QStringLiteral("bgjl.rmf"), ChangeRows::reportData(shownEntries()));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void Tfrmbgjl::CareerBtnClick()
{
    const QString person = m_person->text().trimmed();
    if (person.isEmpty()) {
        Messages::information(this, QStringLiteral("请填写要打印履历的员工编号！"));
        m_person->setFocus();
        return;
    }
    try {
        QList<CareerStep> steps = ChangeHistory::career(app().db(), person);
        if (steps.isEmpty()) {
            Messages::information(this, QStringLiteral("没有编号为“%1”的员工的变更记录！").arg(person));
            return;
        }
        showReportPreview(this, QStringLiteral("bgjl_career.rmf"), ChangeRows::careerData(steps),
            { { QStringLiteral("Meo_Person"), QStringLiteral("编号：%1").arg(person) } });
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void openChangeHistory(QWidget* parent)
{
    Tfrmbgjl window(parent);
    DialogRunner::run(window);
}

void openPersonHistory(QWidget* parent, const QString& bid)
{
    if (!requireRight(parent, QStringLiteral("biangeng")))
        return;
    Tfrmbgjl window(parent, bid);
    DialogRunner::run(window);
}
