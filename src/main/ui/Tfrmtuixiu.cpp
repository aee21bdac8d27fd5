#include "main/ui/Tfrmtuixiu.h"

#include "base/Clock.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "main/RetirementReminder.h"
#include "main/StartupReminderCounts.h"
#include "privacy/ui/CurrentView.h"
#include "report/ReportData.h"
#include "report/ui/ReportCommands.h"
#include "settings/AppContext.h"
#include "sheet/ui/ListExportCommands.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {

const QString kTemplate = QStringLiteral("tuixiu.rmf");

struct ListColumn {
    const char* field; // the name the print template uses
    const char* caption;
    int width;
};

// The order here is the model's column order. The texts in rowItems(), its indexes 5 and 6 and the
// caption lookup in ExportBtnClick() depend on it, so adding or moving an entry means changing
// rowItems() as well.
const ListColumn kColumns[] = {
    { "BID", "编号", 80 },
    { "Name", "姓名", 80 },
    { "Department", "部门", 200 },
    { "BirthDate", "出生日期", 90 },
    { "txlb", "退休类别", 190 },
    { "RetireMonth", "法定退休时间", 110 },
    { "Distance", "距今", 100 },
};

QStringList fieldNames()
{
    QStringList names;
    for (const ListColumn& column : kColumns)
        names << QLatin1String(column.field);
    return names;
}

QList<QStandardItem*> rowItems(const RetirementDue& due, const QDate& today, const SensitiveView& view)
{
    // A field the administrator classed sensitive shows masked here as in every list.
    auto shown = [&view](const char* column, const QString& text) {
        return view.forScreen(QStringLiteral("baseinfo"), QLatin1String(column), text).toString();
    };
    const QString texts[] = { due.bid, due.name, shown("Department", due.department), shown("BirthDate", due.birthDate),
        shown("txlb", due.category), RetirementReminder::monthText(due), RetirementReminder::distanceText(due, today) };
    QList<QStandardItem*> items;
    for (const QString& text : texts) {
        auto* item = new QStandardItem(text);
        item->setEditable(false);
        item->setData(text, Qt::UserRole);
        items << item;
    }
    // The month sorts by date, not by its text; the unplaced come first.
    items[5]->setData(due.month.isValid() ? due.month.toString(Qt::ISODate) : QString(), Qt::UserRole);
    items[6]->setData(due.month.isValid() ? today.daysTo(due.month) : std::numeric_limits<qint64>::min(), Qt::UserRole);
    return items;
}

} // namespace

Tfrmtuixiu::Tfrmtuixiu(const QDate& today, QWidget* parent)
    : QDialog(parent)
    , m_today(today)
    , m_rows(new QStandardItemModel(this))
    , m_sorted(new QSortFilterProxyModel(this))
    , m_grid(new QTableView(this))
    , m_period(new QGroupBox(this))
{
    setObjectName(QStringLiteral("Tfrmtuixiu"));
    setWindowTitle(QStringLiteral("退休提醒"));
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The slot is a generic parameter because the buttons connect to members of two classes, this
    // one and QDialog.
    auto command = [this, tools](const char* name, const QString& text, QStyle::StandardPixmap icon, auto slot) {
        auto* button = new QToolButton(tools);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tools->addWidget(button);
        connect(button, &QToolButton::clicked, this, slot);
    };
    command("ExportBtn", QStringLiteral("导出EXCEL"), QStyle::SP_DialogSaveButton, &Tfrmtuixiu::ExportBtnClick);
    command("PrintBtn", QStringLiteral("打印"), QStyle::SP_FileIcon, &Tfrmtuixiu::PrintBtnClick);
    command("CloseBtn", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, &QDialog::reject);

    QStringList captions;
    for (const ListColumn& column : kColumns)
        captions << QString::fromUtf8(column.caption);
    m_rows->setHorizontalHeaderLabels(captions);
    m_sorted->setSourceModel(m_rows);
    m_sorted->setSortRole(Qt::UserRole);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_sorted);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Listed by retirement month until a title is clicked.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator. It must already stand at -1, which
    // leaves the rows in the order the source model has them.
    m_grid->setSortingEnabled(true);
    m_grid->verticalHeader()->hide();
    // Widths apply only to existing columns, so this comes after the header labels have created
    // them and the grid has its model.
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        m_grid->setColumnWidth(i, kColumns[i].width);
    m_period->setObjectName(QStringLiteral("GroupBox1"));
    auto* periodRow = new QHBoxLayout(m_period);
    periodRow->addWidget(
        new QLabel(QStringLiteral("列出法定退休时间已到或在提醒期内的在职人员，以及退休类别未填写的人员。"), m_period));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_period);
    layout->addWidget(m_grid, 1);
    resize(900, 520);
    showList();
}

QTableView* Tfrmtuixiu::grid() const
{
    return m_grid;
}

// Returns the proxy, so its row numbers are those on screen and can differ from those in m_rows.
QAbstractItemModel* Tfrmtuixiu::model() const
{
    return m_sorted;
}

void Tfrmtuixiu::showList()
{
    m_rows->removeRows(0, m_rows->rowCount());
    try {
        Database& db = app().db();
        int days = ReminderSettings::load(db).retirementDays;
        m_period->setTitle(QStringLiteral("提前 %1 天提醒（截至%2）")
                               .arg(days)
                               .arg(m_today.addDays(days).toString(QStringLiteral("yyyy-MM-dd"))));
        const SensitiveView view = currentSensitiveView();
        for (const RetirementDue& due : RetirementReminder::list(db, m_today, days)) {
            m_rows->appendRow(rowItems(due, m_today, view));
        }
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void Tfrmtuixiu::PrintBtnClick()
{
    if (m_sorted->rowCount() == 0) {
        Messages::information(this, QStringLiteral("表格内没有要打印的退休提醒资料！"));
        return;
    }
    // Without a usable template the command stops here, before any report data is collected.
    if (!checkReportTemplate(this, kTemplate))
        return;
    QMap<QString, QString> named { { QStringLiteral("Meo_hj"),
        QStringLiteral("退休提醒人员数：%1").arg(m_sorted->rowCount()) } };
    // fieldNames() supplies one name per model column in the same order, which is how the
    // template's fields find their values. The head count goes along as the named value Meo_hj.
    showReportPreview(this, kTemplate, ReportData::fromModel(*m_sorted, fieldNames()), named);
}

void Tfrmtuixiu::ExportBtnClick()
{
    if (m_sorted->rowCount() == 0) {
        Messages::information(this, QStringLiteral("表格内没有可导出的数据！"));
        return;
    }
    std::optional<QString> path = chooseExportFile(this, QStringLiteral("退休提醒"));
    if (!path)
        return;
    QList<ListSheet::Column> columns;
    QHeaderView* header = m_grid->horizontalHeader();
    // Walks the columns as they stand on screen and leaves out hidden ones. The model and kColumns
    // are indexed by the logical number, not by the screen position, so each position is
    // translated first.
    for (int visual = 0; visual < header->count(); ++visual) {
        int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.append({ logical, QString::fromUtf8(kColumns[logical].caption), header->sectionSize(logical) });
    }
    writeListSheet(this, *m_sorted, columns, *path);
}

// The day is taken once and stays fixed for this window, even past midnight. The window lives on
// the stack and is gone when this function returns.
void openRetirementList(QWidget* parent)
{
    Tfrmtuixiu window(Clock::today(), parent);
    DialogRunner::run(window);
}
