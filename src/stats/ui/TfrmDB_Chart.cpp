/*
 * Shows head counts of the current staff by a chosen category as a chart and a table, saves the
 * chart as a bitmap and exports the table. CountListBoxClick() is the centre: it checks the right,
 * stores the list row in m_position and refills the views, which take the category from there. The
 * table is counted when its page is open or gets opened, and m_lines carries its rows to
 * ExcelBtnClick(). The list rows must keep the order of StatisticsCatalogue::categories().
 */
#include "stats/ui/TfrmDB_Chart.h"

#include "access/ui/RequireRight.h"
#include "base/Clock.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "privacy/ui/OutputRecords.h"
#include "settings/AppContext.h"
#include "stats/StatisticsCatalogue.h"
#include "stats/StatisticsExport.h"
#include "stats/ui/StatsChartFiller.h"

#include <QChart>
#include <QChartView>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const int kChartTab = 0;
const int kTableTab = 1;

QString runSaveDialog(QFileDialog& dialog)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

// m_chart is read out of m_chartView, so the class must declare m_chartView first: members are
// initialised in declaration order, not in the order written here.
TfrmDB_Chart::TfrmDB_Chart(StatCategory preselected, QWidget* parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
    // The view takes the chart at once: a view made without one makes a chart of its own,
    // which setChart() would then drop without deleting.
    , m_chartView(new QChartView(new QChart, this))
    , m_chart(m_chartView->chart())
    , m_table(new QTableWidget(this))
    , m_categoryList(new QListWidget(this))
    , m_saveButton(new QPushButton(QStringLiteral("保存图片(&S)"), this))
    , m_excelButton(new QPushButton(QStringLiteral("导出EXCEL(&E)"), this))
{
    setObjectName(QStringLiteral("TfrmDB_Chart"));
    setWindowTitle(QStringLiteral("统计分析图表"));
    buildLayout();
    EntryKeys::install(this, EntryKeys::EscapeOnly);
    FormShow(preselected);
}

void TfrmDB_Chart::buildLayout()
{
    m_chartView->setObjectName(QStringLiteral("DBChart1"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_table->setObjectName(QStringLiteral("ListView1"));
    m_table->setColumnCount(3);
    m_table->setColumnWidth(0, 200);
    m_table->setColumnWidth(1, 100);
    m_table->setColumnWidth(2, 150);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);
    m_table->verticalHeader()->hide();
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(m_chartView, QStringLiteral(" 统计图 "));
    m_pages->addTab(m_table, QStringLiteral(" 统计表 "));

    auto* optionsLabel = new QLabel(QStringLiteral("统计选项："), this);
    optionsLabel->setBuddy(m_categoryList);
    m_categoryList->setObjectName(QStringLiteral("CountListBox"));
    m_categoryList->setFixedWidth(150);
    m_saveButton->setObjectName(QStringLiteral("SaveBtn"));
    m_excelButton->setObjectName(QStringLiteral("ExcelBtn"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭(&C)"), this);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));

    auto* side = new QVBoxLayout;
    side->addWidget(optionsLabel);
    side->addWidget(m_categoryList, 1);
    side->addWidget(m_saveButton);
    side->addWidget(m_excelButton);
    side->addWidget(closeButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(side);
    resize(860, 560);

    // The arrow keys choose a category as a click does.
    connect(m_categoryList, &QListWidget::currentRowChanged, this, &TfrmDB_Chart::CountListBoxClick);
    connect(m_pages, &QTabWidget::currentChanged, this, &TfrmDB_Chart::PageControl1Change);
    connect(m_saveButton, &QPushButton::clicked, this, &TfrmDB_Chart::SaveBtnClick);
    connect(m_excelButton, &QPushButton::clicked, this, &TfrmDB_Chart::ExcelBtnClick);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDB_Chart::FormShow(StatCategory preselected)
{
    m_pages->setCurrentIndex(kChartTab);
    // The first page added is already current, so setCurrentIndex() above sends no currentChanged
    // and PageControl1Change() does not run; the button is set here instead.
    m_excelButton->setEnabled(false);
    try {
        m_categoryList->addItems(StatisticsCatalogue::listEntries(app().db()));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        // The list has no entries now, and CountListBoxClick() would look up an item that is not
        // there. The window stays open without a category.
        return;
    }
    // Called directly because selectEntry() sends no signal; the preselected category thus passes
    // the same right check as a click.
    CountListBoxClick(StatisticsCatalogue::position(preselected));
}

void TfrmDB_Chart::CountListBoxClick(int position)
{
    // currentRowChanged sends -1 when no row is current.
    if (position < 0 || position >= int(StatisticsCatalogue::categories().size()))
        return;
    if (!requireRight(this, QString::fromLatin1(StatisticsCatalogue::categories()[position].right))) {
        // The statistics shown stay, and so does the entry that names them.
        selectEntry(m_position);
        return;
    }
    // Must be set before the calls below: tableTitles(), fillChart() and fillTable() read it.
    m_position = position;
    selectEntry(position);
    QString entry = m_categoryList->item(position)->text();
    m_chart->setTitle(QStringLiteral("按“") + entry + QStringLiteral("”统计人数"));
    AccessibleNames::nameList(m_table, entry + QStringLiteral("统计"));
    m_table->setHorizontalHeaderLabels(tableTitles());
    fillChart();
    // While the chart page is open the table keeps its older lines; PageControl1Change() refills
    // it on the switch, and the export button is disabled until then.
    if (tableTabActive())
        fillTable();
}

void TfrmDB_Chart::PageControl1Change(int tab)
{
    if (tab == kTableTab) {
        fillTable();
        return;
    }
    m_saveButton->setEnabled(true);
    m_excelButton->setEnabled(false);
}

void TfrmDB_Chart::selectEntry(int position)
{
    // Without the blocker, setCurrentRow() would send currentRowChanged and run
    // CountListBoxClick() again, with a second right check and a second count.
    QSignalBlocker quiet(m_categoryList);
    m_categoryList->setCurrentRow(position);
}

bool TfrmDB_Chart::tableTabActive() const
{
    return m_pages->currentIndex() == kTableTab;
}

QStringList TfrmDB_Chart::tableTitles() const
{
    QString entry = m_position >= 0 ? m_categoryList->item(m_position)->text() : QString();
    return { entry, QStringLiteral("人数"), QStringLiteral("所占百分比(%)") };
}

void TfrmDB_Chart::fillChart()
{
    StatCategory category = StatisticsCatalogue::categories()[m_position].category;
    try {
        StatsChartFiller::fill(*m_chart, CategoryStatistics::count(app().db(), category, Clock::today()));
    } catch (const DbError& error) {
        // The title already names the new category, so the former one's bars are removed before
        // the message is shown.
        StatsChartFiller::fill(*m_chart, {});
        Messages::error(this, error.message());
    }
}

void TfrmDB_Chart::fillTable()
{
    // The buttons follow the page even when no category is chosen, so they are set before that
    // test.
    m_excelButton->setEnabled(true);
    m_saveButton->setEnabled(false);
    if (m_position < 0)
        return;
    StatCategory category = StatisticsCatalogue::categories()[m_position].category;
    // Emptied before the queries, so a database error leaves an empty table and not the former
    // category's lines.
    m_lines.clear();
    try {
        // The total is the denominator for all lines: a group of 5 among 8 current staff reads
        // "62.50%". For ages the shares can add up to less than 100%, as staff without a valid
        // birth date are in no band.
        qint64 total = CategoryStatistics::currentStaff(app().db());
        m_lines
            = CategoryStatistics::tableLines(CategoryStatistics::count(app().db(), category, Clock::today()), total);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
    // Going down to zero rows deletes the old items, so nothing of a longer former table remains.
    m_table->setRowCount(0);
    m_table->setRowCount(int(m_lines.size()));
    for (int row = 0; row < int(m_lines.size()); ++row) {
        const StatTableLine& line = m_lines[row];
        m_table->setItem(row, 0, new QTableWidgetItem(line.caption));
        for (auto [column, text] : { std::pair(1, line.count), std::pair(2, line.percentage) }) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(row, column, item);
        }
    }
}

void TfrmDB_Chart::SaveBtnClick()
{
    QFileDialog dialog(this, QStringLiteral("保存图片"), QString(), QStringLiteral("Bitmaps (*.bmp)"));
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    QString file = runSaveDialog(dialog);
    if (file.isEmpty() || tableTabActive())
        return;
    // Through a temporary file renamed over the old one, so a failure never leaves half a picture.
    QSaveFile out(file);
    // The order matters: open, write, then commit, which puts the file in place. If a step fails
    // the rest is skipped, and out drops its temporary file when it is destroyed. grab() renders
    // the view at its present size, so the window's size decides the picture's.
    if (!out.open(QIODevice::WriteOnly) || !m_chartView->grab().save(&out, "BMP") || !out.commit())
        Messages::error(this, QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(file)));
}

QString TfrmDB_Chart::chooseExportFile()
{
    QString folder = app().folder().excelFolder();
    QDir().mkpath(folder);
    QFileDialog dialog(this, QStringLiteral("导出Excel文件"), folder, QStringLiteral("Excel files (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // The name is proposed without an extension; the default suffix completes it to "数据统计表.xlsx".
    dialog.selectFile(QDir(folder).filePath(QStringLiteral("数据统计表")));
    return runSaveDialog(dialog);
}

void TfrmDB_Chart::ExcelBtnClick()
{
    if (!Messages::question(this, QStringLiteral("确实要导出数据到EXCEL文件吗？")))
        return;
    QString file = chooseExportFile();
    if (file.isEmpty())
        return;
    try {
        // Lives inside the try block, so it is destroyed before a catch block shows its message.
        BusyCursor busy;
        // Exports the lines fillTable() last stored, without counting again, so the file matches
        // the table on screen.
        StatisticsExport::exportTable(app().db(), tableTitles(), m_lines, file);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    } catch (const std::exception& error) {
        // exportTable() makes this text with toStdString(), which gives UTF-8, so it is read back
        // as UTF-8.
        Messages::error(this, QString::fromUtf8(error.what()));
        return;
    }
    // Counts only: no person and no sensitive value is in it.
    OutputRecords::record(this, QStringLiteral("导出Excel：") + windowTitle(), 0, false, file);
    if (Messages::question(this, QStringLiteral("数据导出成功！现在要打开查看吗？")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
