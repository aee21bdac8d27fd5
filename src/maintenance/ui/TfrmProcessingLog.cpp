/*
 * Lists the recorded prints and exports of personal data in a grid, with a refresh and an export
 * of the list. The columns and the query come from ProcessingLog; the window passes them to a
 * GridModel, which the DataGrid shows. Columns and footer are set once in the constructor, while
 * showList sets the source at opening and at each refresh. Nothing here changes or deletes a
 * record.
 */
#include "maintenance/ui/TfrmProcessingLog.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"
#include "privacy/ProcessingLog.h"
#include "settings/LiveDatabase.h"
#include "sheet/ui/ListExportCommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The model is made first because the grid created in the body is built on it.
TfrmProcessingLog::TfrmProcessingLog(QWidget* parent)
    : QDialog(parent)
    , m_model(new GridModel(liveDatabase(), this))
{
    setObjectName(QStringLiteral("TfrmProcessingLog"));
    setWindowTitle(QStringLiteral("个人信息处理记录"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_model->setColumns(ProcessingLog::listColumns());
    // The footer cells are tied to columns by field name, so "at" and "operator" have to match
    // names in listColumns: the first carries the caption, the second the count of records.
    m_model->setFooter({ { QStringLiteral("at"), GridFooterCell::Kind::Text, QStringLiteral("合计：") },
        { QStringLiteral("operator"), GridFooterCell::Kind::Count, {} } });
    m_grid = new DataGrid(m_model, this);
    m_grid->view()->setObjectName(QStringLiteral("DBGridEh1"));
    // The period in the note is taken from the constant in ProcessingLog, so the text follows it
    // if it changes.
    auto* note = new QLabel(
        QStringLiteral("每次打印和导出都记在这里，记录至少保存 %1 年，不能删除。").arg(ProcessingLog::kKeptYears),
        this);
    auto* exportButton = new QPushButton(QStringLiteral("导出Excel(&E)"), this);
    exportButton->setObjectName(QStringLiteral("ExportBtn"));
    auto* refresh = new QPushButton(QStringLiteral("刷新(&R)"), this);
    refresh->setObjectName(QStringLiteral("RefreshBtn"));
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise start an export or
    // close the window.
    for (QPushButton* button : { exportButton, refresh, close })
        button->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this, &TfrmProcessingLog::ExportBtnClick);
    connect(refresh, &QPushButton::clicked, this, &TfrmProcessingLog::showList);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(refresh);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(1000, 560);
    showList();
}

GridModel* TfrmProcessingLog::model() const
{
    return m_model;
}

DataGrid* TfrmProcessingLog::grid() const
{
    return m_grid;
}

// Sets the listing anew as the model's source. A database error is reported and the window stays
// open, so the user can try the refresh again.
void TfrmProcessingLog::showList()
{
    try {
        BusyCursor busy;
        m_model->setSource(ProcessingLog::listing());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

void TfrmProcessingLog::ExportBtnClick()
{
    // The last text is the message for an empty list; the one before it is the title of the
    // export.
    exportGrid(this, m_grid, { {}, QStringLiteral("个人信息处理记录"), QStringLiteral("没有要导出的记录！") });
}

void openProcessingLog(QWidget* parent)
{
    TfrmProcessingLog window(parent);
    DialogRunner::run(window);
}
