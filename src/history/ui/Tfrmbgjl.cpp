/*
 * Shows the change history as a tree that is read in pages, and checks, exports and prints it. A
 * search freezes the filter fields into m_shown, empties the tree and has loadMore() append the
 * first page; scrolling to the end appends further ones. Groups with several changes get their
 * children from fill() when first opened. Export and print read the listed groups again with
 * m_shown, so they follow the last search and not fields edited since. Field values pass through
 * m_view, the reader's view of sensitive fields, before they are listed, exported or printed.
 */
#include "history/ui/Tfrmbgjl.h"
#include "subrecords/ClassifiableFields.h"

#include "access/ui/RequireRight.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PageStore.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeProof.h"
#include "history/ChangeRows.h"
#include "history/ui/HistoryBreakWarning.h"
#include "history/ui/TfrmHistoryProof.h"
#include "history/ui/TfrmPersonChoice.h"
#include "personnelfile/PageCheck.h"
#include "privacy/SensitiveHistory.h"
#include "privacy/ui/CurrentView.h"
#include "report/ui/ReportCommands.h"
#include "settings/AppContext.h"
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

// Lines asked for in one read. loadMore() also takes a shorter answer as the end of the list, so
// the request and that comparison must use the same number.
constexpr int kPage = 200;
// Data kept on an item's AtColumn. Entries and groups carry EntryRole, the field lines below an
// entry carry none of these; DetailBtnClick tells them apart by that.
enum Role { EntryRole = Qt::UserRole, GroupRole, IsGroupRole, FilledRole, CountRole };
// The order must match the header labels and the widths set in the constructor, which go by
// position.
enum Column { AtColumn, OperatorColumn, HostColumn, KindColumn, TableColumn, BidColumn, LabelColumn, TextColumn };

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

namespace {

// If the reader's own view can't be read from the database, one is built from the delivered field
// classes, so m_view is set in either case and the window can open.
SensitiveView readerView()
{
    try {
        return currentSensitiveView();
    } catch (const DbError&) {
        return SensitiveView(FieldClasses::delivered(ClassifiableFields::all()), false);
    }
}

} // namespace

Tfrmbgjl::Tfrmbgjl(QWidget* parent, qint64 personId)
    : QDialog(parent)
    , m_view(readerView())
{
    setObjectName(QStringLiteral("Tfrmbgjl"));
    setWindowTitle(QStringLiteral("档案变更记录"));
    resize(1100, 640);
    // Creates the window's layout, which is fetched again below to take the tree and the status
    // line, so it has to run before that.
    buildFilters();
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("HistoryTree"));
    m_tree->setAccessibleName(QStringLiteral("变更记录列表"));
    m_tree->setHeaderLabels(
        { QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("计算机"), QStringLiteral("类别"),
            QStringLiteral("数据表"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("变更内容") });
    m_tree->setUniformRowHeights(true);
    // The first number is a filler: the loop starts at 1, and AtColumn gets its width from the
    // font below. TextColumn, the eighth column, has no entry here.
    const int widths[] = { 0, 80, 100, 110, 90, 70, 80 };
    for (int column = 1; column < int(std::size(widths)); ++column)
        m_tree->setColumnWidth(column, widths[column]);
    // The time to the second, with room for the tree's indentation and the group mark.
    m_tree->setColumnWidth(AtColumn,
        m_tree->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + m_tree->indentation() + 24);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLbl"));
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_status);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &Tfrmbgjl::fill);
    connect(m_tree, &QTreeWidget::itemActivated, this, &Tfrmbgjl::DetailBtnClick);
    // Reaching the bottom reads the next page. The new rows raise the maximum, so the next read
    // waits until the user scrolls down again.
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == m_tree->verticalScrollBar()->maximum())
            loadMore();
    });
    // An id of 0 or less means no particular person, and the search then covers everyone.
    if (personId > 0) {
        try {
            // m_chosen is set before the text: the textChanged handler compares the two and keeps
            // the choice because they are equal.
            m_chosen = HistoryPeople::byId(app().db(), personId);
            m_person->setText(m_chosen->bid);
        } catch (const DbError& error) {
            Messages::error(this, error.message());
        }
    }
    // The first search runs at once, so the window opens with a filled list. It needs the filters,
    // the tree and the status line built above.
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
    // What filter() reads from this and the other two boxes is the item's data, not its caption;
    // "全部" carries an empty string.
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
    // The caption is for the clerk; the table's own name is kept as data and goes into the filter.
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
    QPushButton* detail = button(this, "DetailBtn", QStringLiteral("查看全文(&D)"));
    QPushButton* proof = button(this, "ProofBtn", QStringLiteral("校验单(&K)"));
    QPushButton* close = button(this, "CloseBtn", QStringLiteral("关闭(&C)"));
    // This list alone sets the order on screen, which differs from the order of creation. The
    // close button is added after the stretch and so stands at the right.
    for (QPushButton* b : { search, detail, check, proof, exportButton, print, career })
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(search, &QPushButton::clicked, this, &Tfrmbgjl::SearchBtnClick);
    connect(check, &QPushButton::clicked, this, &Tfrmbgjl::CheckBtnClick);
    connect(exportButton, &QPushButton::clicked, this, &Tfrmbgjl::ExportBtnClick);
    connect(print, &QPushButton::clicked, this, &Tfrmbgjl::PrintBtnClick);
    connect(career, &QPushButton::clicked, this, &Tfrmbgjl::CareerBtnClick);
    connect(detail, &QPushButton::clicked, this, &Tfrmbgjl::DetailBtnClick);
    connect(proof, &QPushButton::clicked, this, [this] { openHistoryProof(this); });
    // A number or name typed anew means whoever has or had it, no longer the record shown.
    connect(m_person, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Blanks around the number don't drop the choice: with 00001 chosen, "00001 " keeps it and
        // "00002" clears it. Setting the field from code passes through here too.
        if (m_chosen && text.trimmed() != m_chosen->bid)
            m_chosen.reset();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_person, &QLineEdit::returnPressed, this, &Tfrmbgjl::SearchBtnClick);
}

QTreeWidget* Tfrmbgjl::tree() const
{
    return m_tree;
}

// A chosen record is searched by its id alone. Otherwise the typed text goes in together with the
// ids of the records that have or had it; when nobody matches, people stays empty while person
// still holds the text. find() reads the database, so this may throw DbError.
ChangeFilter Tfrmbgjl::filter() const
{
    ChangeFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    filter.operatorName = m_operator->currentData().toString();
    if (m_chosen) {
        filter.people = { m_chosen->id };
    } else {
        filter.person = m_person->text().trimmed();
        for (const HistoryPerson& person : HistoryPeople::find(app().db(), filter.person))
            filter.people << person.id;
    }
    filter.kind = m_kind->currentData().toString();
    filter.table = m_table->currentData().toString();
    return filter;
}

void Tfrmbgjl::SearchBtnClick()
{
    if (!m_from->acceptInput() || !m_to->acceptInput())
        return;
    // An empty date is not valid and skips the comparison. Equal dates pass, which allows a search
    // for one day.
    if (m_from->date().isValid() && m_to->date().isValid() && m_from->date() > m_to->date()) {
        Messages::information(this, QStringLiteral("起始日期不能晚于截止日期！"));
        m_from->setFocus();
        return;
    }
    try {
        // Taken before the tree is emptied: if the filter can't be built, the old list stays
        // together with the m_shown it was read with.
        m_shown = filter();
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    m_tree->clear();
    // Both must be reset before loadMore(): it returns at once while m_complete is set, and it
    // would go on from the last group of the former search.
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
        // m_lastGroup marks where the last page ended; 0 asks for the first page.
        const QList<ChangeLine> lines = ChangeHistory::lines(app().db(), m_shown, m_lastGroup, kPage);
        for (const ChangeLine& line : lines) {
            // The tree takes ownership of the item.
            m_tree->addTopLevelItem(entryItem(line.first, line.count));
            m_lastGroup = line.first.group;
        }
        // Fewer than 200 lines means the end. With exactly 400 matches the second page is full
        // too, so a third read finds nothing and completes the list.
        m_complete = lines.size() < kPage;
        // Counts the rows from earlier pages too, so an empty last page doesn't bring up the
        // message that nothing was found.
        if (m_tree->topLevelItemCount() == 0)
            m_status->setText(m_shown.isEmpty() ? QStringLiteral("变更记录中还没有任何记录。")
                                                : QStringLiteral("没有符合条件的变更记录，请放宽查询条件。"));
        else
            m_status->setText(QStringLiteral("已列出 %1 条变更%2")
                                  .arg(shownChanges())
                                  .arg(m_complete ? QString() : QStringLiteral("，向下滚动列出更多")));
    } catch (const DbError& error) {
        // Stops further reads after an error, or each scroll to the bottom would bring the message
        // again. A new search clears this.
        m_complete = true;
        Messages::error(this, error.message());
    }
}

// Builds one of two kinds of item. With a count above 1 it is a group, still without children;
// otherwise it is a single entry with a child for each changed field. fill() calls it with 1 for
// the members of a group, so those come out as entries.
QTreeWidgetItem* Tfrmbgjl::entryItem(const ChangeEntry& entry, int count)
{
    auto* item = new QTreeWidgetItem;
    item->setText(AtColumn, entry.at);
    item->setText(OperatorColumn, ChangeCaptions::operatorName(entry));
    item->setText(HostColumn, entry.host);
    item->setText(KindColumn, ChangeCaptions::kind(entry));
    item->setText(TableColumn, ChangeCaptions::table(entry.table));
    item->setText(BidColumn, entry.bid);
    item->setText(LabelColumn, entry.label);
    item->setData(AtColumn, EntryRole, entry.id);
    item->setData(AtColumn, GroupRole, entry.group);
    item->setData(AtColumn, CountRole, count);
    if (count > 1) {
        item->setText(TextColumn, QStringLiteral("共 %1 条变更").arg(count));
        item->setData(AtColumn, IsGroupRole, true);
        // The group has no children yet, so without this the tree would draw no mark to open it
        // and fill() would not be reached by expanding.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return item;
    }
    item->setText(TextColumn, ChangeCaptions::summary(entry));
    // mask() alters the entry it is given, so it works on a copy, and the field lines are made
    // from that copy.
    ChangeEntry shown = entry;
    SensitiveHistory::mask(shown, m_view);
    for (const ChangeField& field : shown.fields) {
        auto* child = new QTreeWidgetItem(item);
        const QString line = ChangeCaptions::fieldLine(entry.table, field);
        child->setText(TextColumn, line);
        // The tooltip repeats the line because long values are cut off by the column.
        child->setToolTip(TextColumn, line);
    }
    // The field lines are already there, so fill() has nothing to read for this item.
    item->setData(AtColumn, FilledRole, true);
    return item;
}

// A group's entries are read when it is first opened.
void Tfrmbgjl::fill(QTreeWidgetItem* item)
{
    // Leaves at once for entries, for groups already read and for field lines, which carry neither
    // mark. That lets DetailBtnClick call it on whatever line it has.
    if (item->data(AtColumn, FilledRole).toBool() || !item->data(AtColumn, IsGroupRole).toBool())
        return;
    // Set before the read, so a group is read once per search and opening it again adds no second
    // set of children.
    item->setData(AtColumn, FilledRole, true);
    try {
        for (const ChangeEntry& entry :
            ChangeHistory::group(app().db(), item->data(AtColumn, GroupRole).toLongLong(), m_shown))
            item->addChild(entryItem(entry, 1));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

// Gives the full entries behind the rows listed so far; pages not yet scrolled to are not
// included. The tree keeps only ids and texts, so each row's group is read from the database
// again, which may throw DbError.
QList<ChangeEntry> Tfrmbgjl::shownEntries()
{
    QList<ChangeEntry> entries;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        const bool isGroup = item->data(AtColumn, IsGroupRole).toBool();
        const qint64 id = item->data(AtColumn, EntryRole).toLongLong();
        for (const ChangeEntry& entry :
            ChangeHistory::group(app().db(), item->data(AtColumn, GroupRole).toLongLong(), m_shown)) {
            // A group row takes the whole group as read with m_shown; a single row takes just the
            // entry whose id it carries.
            if (isGroup || entry.id == id) {
                entries << entry;
                // Masked on the copy in the result, so export and print receive the same view of
                // sensitive fields as the tree.
                SensitiveHistory::mask(entries.last(), m_view);
            }
        }
    }
    return entries;
}

// Adds up changes, not rows: two single entries and a group of 5 make three rows but 7 changes.
int Tfrmbgjl::shownChanges() const
{
    int changes = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        changes += m_tree->topLevelItem(i)->data(AtColumn, CountRole).toInt();
    return changes;
}

// Also runs when a row is activated by double click or Enter.
void Tfrmbgjl::DetailBtnClick()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) {
        Messages::information(this, QStringLiteral("请先选择一条变更记录！"));
        return;
    }
    // A field line has no EntryRole, so its parent, the entry it belongs to, is shown instead.
    QTreeWidgetItem* line = item->data(AtColumn, EntryRole).isValid() ? item : item->parent();
    // A group that was never opened has no children yet; they are read here so that the text below
    // is complete.
    fill(line);
    QStringList text;
    text << QStringLiteral("%1　%2　%3").arg(line->text(AtColumn), line->text(OperatorColumn), line->text(KindColumn));
    if (!line->text(BidColumn).isEmpty() || !line->text(LabelColumn).isEmpty())
        text << QStringLiteral("%1 %2").arg(line->text(BidColumn), line->text(LabelColumn)).trimmed();
    text << line->text(TextColumn);
    for (int i = 0; i < line->childCount(); ++i) {
        QTreeWidgetItem* child = line->child(i);
        // Below a group the children are entries, each with a heading and then its own field
        // lines, which the inner loop indents. Below a single entry they are field lines without
        // children, so the inner loop does nothing and the line itself is added.
        if (child->data(AtColumn, EntryRole).isValid())
            text << QStringLiteral("%1 %2 %3：%4")
                        .arg(child->text(TableColumn), child->text(BidColumn), child->text(LabelColumn),
                            child->text(TextColumn));
        for (int j = 0; j < child->childCount(); ++j)
            text << QStringLiteral("　") + child->child(j)->text(TextColumn);
        if (!child->data(AtColumn, EntryRole).isValid())
            text << child->text(TextColumn);
    }
    Messages::information(this, text.join(QLatin1Char('\n')), QStringLiteral("变更内容"));
}

namespace {

// Names at most ten pages to keep the message readable: 12 faults give ten lines and a last one
// with the total of 12.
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

// Runs up to three checks, each only if the one before found nothing: the chain, the archive's own
// checkpoints, then the stored pages. So one finding is reported at a time, and the page message
// may state that the history itself is complete.
void Tfrmbgjl::CheckBtnClick()
{
    try {
        BusyCursor busy;
        std::optional<ChainBreak> broken = ChangeHistory::check(app().db());
        std::optional<ChangeProofResult> unlike = broken ? std::nullopt : ChangeProof::againstOwn(app().db());
        // The page store is a temporary that lives to the end of this statement, long enough for
        // the run; the faults are kept in a list of their own.
        const QList<PageFault> pages
            = broken || unlike ? QList<PageFault>() : PageCheck::run(app().db(), *PageStore::open(app().db()));
        if (broken)
            reportBreak(this, *broken);
        else if (unlike)
            Messages::warning(this, unlike->message(), QStringLiteral("变更记录校验"));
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
    // Asked before the entries are read, so a cancelled export costs no database work.
    std::optional<QString> path = chooseExportFile(this, QStringLiteral("档案变更记录"));
    if (!path)
        return;
    try {
        // The model comes back as a plain pointer; this owner frees it after the sheet is written,
        // also when writing throws.
        std::unique_ptr<QStandardItemModel> model(ChangeRows::model(shownEntries()));
        QList<ListSheet::Column> columns;
        const QStringList captions = ChangeRows::captions();
        // Columns 0 to 7 are 90 wide, those from 8 on 200. Column numbers follow the captions, so
        // captions and model must stay in the same order.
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
        // Kept in a variable because the rows and the total both come from it: the total counts
        // entries, where a group counts as many times as it has members.
        const QList<ChangeEntry> entries = shownEntries();
        showReportPreview(this, QStringLiteral("bgjl.rmf"), ChangeRows::reportData(entries),
            { { QStringLiteral("Meo_Count"), QStringLiteral("合计：共 %1 条变更").arg(entries.size()) } });
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

// Picks the one person whose career is printed: the chosen record if there is one, else a match
// for the typed text. May throw DbError, which the caller handles.
std::optional<HistoryPerson> Tfrmbgjl::personForCareer()
{
    if (m_chosen)
        return m_chosen;
    const QString typed = m_person->text().trimmed();
    const QList<HistoryPerson> people = HistoryPeople::find(app().db(), typed);
    if (people.isEmpty()) {
        Messages::information(this, QStringLiteral("没有编号或姓名为“%1”的员工的变更记录！").arg(typed));
        return std::nullopt;
    }
    std::optional<HistoryPerson> person = choosePerson(this, typed, people);
    // Only a choice among several changes the window; with a single match the list and m_chosen
    // stay as they were.
    if (person && people.size() > 1) {
        // The list follows the one picked.
        m_chosen = person;
        // Follows the assignment above for the same reason as in the constructor: in the other
        // order the handler could drop the choice. The search then lists this one record, even
        // where others share the number.
        m_person->setText(person->bid);
        SearchBtnClick();
    }
    return person;
}

void Tfrmbgjl::CareerBtnClick()
{
    // Both are tested because a chosen record can have an empty number, which leaves the field
    // empty while the person is still known.
    if (m_person->text().trimmed().isEmpty() && !m_chosen) {
        Messages::information(this, QStringLiteral("请填写要打印履历的员工编号或姓名！"));
        m_person->setFocus();
        return;
    }
    try {
        std::optional<HistoryPerson> person = personForCareer();
        if (!person)
            return;
        QList<CareerStep> steps = ChangeHistory::career(app().db(), person->id);
        // Possible for an existing person: find() also matches rows of baseinfo that have no
        // entries in the history.
        if (steps.isEmpty()) {
            Messages::information(this, QStringLiteral("没有“%1”的变更记录！").arg(person->choiceText()));
            return;
        }
        const QString unit
            = app().db().scalar(QStringLiteral("select Title from baseset order by id limit 1")).toString();
        showReportPreview(this, QStringLiteral("bgjl_career.rmf"), ChangeRows::careerData(steps),
            { { QStringLiteral("Meo_Person"),
                QStringLiteral("单位：%1　　姓名：%2　　编号：%3").arg(unit, person->name, person->bid) } });
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void openChangeHistory(QWidget* parent)
{
    Tfrmbgjl window(parent);
    DialogRunner::run(window);
}

void openPersonHistory(QWidget* parent, qint64 personId)
{
    // Asked before the window is built, since its constructor already reads and lists the person's
    // history.
    if (!requireRight(parent, QStringLiteral("biangeng")))
        return;
    Tfrmbgjl window(parent, personId);
    DialogRunner::run(window);
}
