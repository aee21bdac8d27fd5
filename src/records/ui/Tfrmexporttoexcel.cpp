/*
 * Lets the user tick staff columns and writes the listed staff to a workbook with them. One check
 * box is made per exportable column, in the same order, so m_columns and m_checks are read by a
 * shared index. ExportBtnClick leads through the required columns, a confirmation and the file
 * choice to exportTo, which gathers the row keys, has StaffExport write the file and then records
 * the output. Giving up at an earlier step writes nothing.
 */
#include "records/ui/Tfrmexporttoexcel.h"

#include "base/FieldCatalogue.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "grid/GridModel.h"
#include "privacy/ui/CurrentView.h"
#include "privacy/ui/OutputRecords.h"
#include "records/FieldCaptions.h"
#include "settings/AppContext.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kChecksPerRow = 4;

// Falls back to the default captions when the database cannot be read, so that the dialog can
// still be built.
FieldCaptions captionsInForce()
{
    try {
        return FieldCaptions::load(app().db());
    } catch (const DbError&) {
        return FieldCaptions::defaults();
    }
}

} // namespace

Tfrmexporttoexcel::Tfrmexporttoexcel(GridModel& list, QWidget* parent)
    : QDialog(parent)
    , m_list(list)
    , m_columns(StaffExport::columns(captionsInForce()))
{
    setObjectName(QStringLiteral("Tfrmexporttoexcel"));
    setWindowTitle(QStringLiteral("导出到Excel"));
    buildUi();
    // setChecked emits no clicked signal, so the handler connected in buildUi does not run and the
    // boxes must be ticked explicitly.
    m_all->setChecked(true);
    tickAll(true);
}

void Tfrmexporttoexcel::buildUi()
{
    auto* grid = new QGridLayout;
    // Column k gets check box k; tickedColumns relies on this pairing. With four per row, k = 5
    // goes to row 1, column 1.
    for (int k = 0; k < int(m_columns.size()); ++k) {
        auto* check = new QCheckBox(m_columns[k].caption, this);
        // requiredTicked finds its boxes by this name, so the prefix and the column spelling must
        // agree with the names listed there.
        check->setObjectName(QStringLiteral("Chk_") + QString::fromLatin1(m_columns[k].field->column));
        grid->addWidget(check, k / kChecksPerRow, k % kChecksPerRow);
        m_checks.push_back(check);
    }
    auto* box = new QGroupBox(QStringLiteral("导出项目"), this);
    box->setLayout(grid);

    m_all = new QRadioButton(QStringLiteral("全部选中"), this);
    m_all->setObjectName(QStringLiteral("Rad1"));
    m_none = new QRadioButton(QStringLiteral("全部取消"), this);
    m_none->setObjectName(QStringLiteral("Rad2"));
    // clicked also fires when the button is already checked, so a second click ticks everything
    // again after single boxes were changed by hand.
    connect(m_all, &QRadioButton::clicked, this, [this] { tickAll(true); });
    connect(m_none, &QRadioButton::clicked, this, [this] { tickAll(false); });

    auto* exportButton = new QPushButton(QStringLiteral("导出(&E)"), this);
    exportButton->setObjectName(QStringLiteral("ExportBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(exportButton, &QPushButton::clicked, this, &Tfrmexporttoexcel::ExportBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_all);
    bottom->addWidget(m_none);
    bottom->addStretch();
    bottom->addWidget(exportButton);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(bottom);
}

void Tfrmexporttoexcel::tickAll(bool ticked)
{
    for (QCheckBox* check : m_checks)
        check->setChecked(ticked);
}

// A required box that cannot be found counts as not ticked, which blocks the export.
bool Tfrmexporttoexcel::requiredTicked() const
{
    for (const char* name : { "Chk_BID", "Chk_Name", "Chk_Sex" }) {
        auto* check = findChild<QCheckBox*>(QString::fromLatin1(name));
        if (!check || !check->isChecked())
            return false;
    }
    return true;
}

// Keeps the order of m_columns whatever order the boxes were ticked in, and takes the heading from
// the text shown on the box.
std::vector<ExportColumn> Tfrmexporttoexcel::tickedColumns() const
{
    std::vector<ExportColumn> ticked;
    for (size_t k = 0; k < m_columns.size(); ++k) {
        if (m_checks[k]->isChecked())
            ticked.push_back({ m_columns[k].field, m_checks[k]->text() });
    }
    return ticked;
}

void Tfrmexporttoexcel::ExportBtnClick()
{
    if (!requiredTicked()) {
        Messages::warning(this, QStringLiteral("编号、姓名、性别 三项为必选项！请选择。"), QStringLiteral("提示"));
        return;
    }
    if (!Messages::question(this, QStringLiteral("确实要导出所选项目的档案资料到EXCEL文件吗？")))
        return;
    QString path = chooseFile();
    if (path.isEmpty())
        return;
    exportTo(path);
}

// Returns an empty path when the user cancels, which ExportBtnClick takes as the end of the
// export.
QString Tfrmexporttoexcel::chooseFile()
{
    const QString folder = app().folder().excelFolder();
    QDir().mkpath(folder);
    QFileDialog dialog(this, QStringLiteral("导出Excel文件"), folder, QStringLiteral("Excel files (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Completes a name typed without an extension: "staff" becomes "staff.xlsx".
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(QStringLiteral("人员档案资料"));
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void Tfrmexporttoexcel::exportTo(const QString& path)
{
    std::vector<ExportColumn> columns = tickedColumns();
    std::vector<const FieldDef*> fields;
    for (const ExportColumn& column : columns)
        fields.push_back(column.field);
    // A long list takes seconds: the clerk sees how far it is. The window cannot be closed
    // meanwhile; the file appears only once it is whole.
    QProgressDialog progress(QStringLiteral("正在导出数据，请稍候……"), QString(), 0, 100, this);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // With closing and resetting both off, reaching 100 percent neither hides the window nor sets
    // it back.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Collects both kinds of failure, the text returned by StaffExport::write and the message of a
    // DbError; empty means success.
    QString failure;
    try {
        BusyCursor busy;
        // The rows in the order the list shows them, all pages read.
        m_list.fetchAll();
        // Filled after fetchAll because rowCount covers only the rows loaded so far. Keys taken
        // earlier could leave out the later pages.
        QList<qint64> ids;
        ids.reserve(m_list.rowCount());
        for (int row = 0; row < m_list.rowCount(); ++row)
            ids << m_list.rowKey(row);
        failure = StaffExport::write(app().db(), path, columns, ids, currentSensitiveView(),
            [&progress](int percent) { progress.setValue(percent); });
    } catch (const DbError& error) {
        failure = error.message();
    }
    progress.reset();
    if (!failure.isEmpty()) {
        Messages::error(this, failure);
        return;
    }
    QStringList names;
    for (const FieldDef* field : fields)
        names << QLatin1String(field->column);
    // Reached only after a successful write, so a failed export leaves no output record. The
    // column names go along so that masksColumns can judge the chosen fields.
    OutputRecords::record(
        this, QStringLiteral("导出Excel：人员档案"), m_list.rowCount(), OutputRecords::masksColumns(names), path);
    // The file is opened only after a yes, and the error appears only if that opening fails; the
    // export itself stands either way.
    if (Messages::question(this, QStringLiteral("数据导出成功！现在要打开查看吗？"))
        && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Messages::error(this, QStringLiteral("无法打开文件“%1”。").arg(QDir::toNativeSeparators(path)));
}
