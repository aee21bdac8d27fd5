/*
 * Connects windows to report printing and design: the commands check their conditions in turn,
 * tell the user about the first that fails and stop there. The staff commands then collect rows
 * and named texts from the database and go on to showReportPreview, which loads the template, lays
 * it out, records the output and opens the dialog. A ReportError or DbError raised during that
 * work ends as a message on the window.
 */
#include "report/ui/ReportCommands.h"

#include "access/ui/RequireRight.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "privacy/ui/CurrentView.h"
#include "privacy/ui/OutputRecords.h"
#include "records/StaffReport.h"
#include "report/ReportEngine.h"
#include "report/ReportError.h"
#include "report/ReportFiles.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreviewDialog.h"
#include "settings/AppContext.h"
#include "settings/LiveDatabase.h"

#include <QApplication>

namespace {

void preview(
    QWidget* parent, const QString& templateFile, const ReportData& data, const QMap<QString, QString>& namedTexts)
{
    // Declared outside the block because the dialog still needs the engine after the busy cursor's
    // scope has ended.
    std::unique_ptr<ReportEngine> engine;
    {
        BusyCursor busy;
        ReportTemplate report = ReportTemplate::load(ReportFiles::templatePath(templateFile));
        engine = std::make_unique<ReportEngine>(report, data, namedTexts);
        engine->setMark(OutputRecords::currentMark());
        // Called for its side effect: it lays out the pages now, under the busy cursor, instead of
        // when the dialog first asks for them.
        engine->pageCount();
    }
    // Recorded before it is shown: the preview prints and writes PDF files.
    if (!OutputRecords::record(parent, QStringLiteral("打印：") + (parent ? parent->windowTitle() : QString()),
            data.rowCount(), OutputRecords::masksColumns(data.columns()), templateFile))
        return;
    ReportPreviewDialog dialog(*engine, parent);
    DialogRunner::run(dialog);
}

// Reports at most one problem, in the order rows, template, right. An empty right in the options
// skips the last test.
bool staffChecks(QWidget* parent, bool hasRows, const StaffPrintOptions& options)
{
    if (!hasRows) {
        Messages::information(parent, options.emptyText);
        return false;
    }
    if (!checkReportTemplate(parent, StaffReport::kTemplate))
        return false;
    if (!options.right.isEmpty() && !requireRight(parent, options.right))
        return false;
    return true;
}

QMap<QString, QString> staffTexts(const StaffPrintOptions& options)
{
    QMap<QString, QString> texts = StaffReport::namedTexts(app().db());
    // Inserting replaces any text already held for this object, so the caller's title wins.
    if (!options.sheetTitle.isEmpty())
        texts.insert(QStringLiteral("Memo6"), options.sheetTitle);
    return texts;
}

} // namespace

bool checkReportTemplate(QWidget* parent, const QString& templateFile)
{
    if (ReportFiles::templateExists(templateFile))
        return true;
    Messages::warning(parent, ReportFiles::missingMessage(templateFile), ReportFiles::kMissingCaption);
    return false;
}

void showReportPreview(
    QWidget* parent, const QString& templateFile, const ReportData& data, const QMap<QString, QString>& namedTexts)
{
    if (!checkReportTemplate(parent, templateFile))
        return;
    try {
        // A template can exist and still fail to load; that arrives here as a ReportError.
        preview(parent, templateFile, data, namedTexts);
    } catch (const ReportError& error) {
        Messages::error(parent, error.message());
    }
}

void openReportDesigner(QWidget* parent, const QString& templateFile)
{
    if (!checkReportTemplate(parent, templateFile))
        return;
    try {
        ReportDesigner designer(ReportFiles::templatePath(templateFile), parent);
        DialogRunner::run(designer);
    } catch (const ReportError& error) {
        Messages::error(parent, error.message());
    }
}

void designReport(QWidget* parent, const QString& templateFile, const QString& designRight)
{
    if (!checkReportTemplate(parent, templateFile))
        return;
    if (!requireRight(parent, designRight))
        return;
    // This tests for the file once more, because the function can also be called directly.
    openReportDesigner(parent, templateFile);
}

void printAllStaff(QWidget* parent, const QList<qint64>& shownRowIds, const StaffPrintOptions& options)
{
    if (!staffChecks(parent, !shownRowIds.isEmpty(), options))
        return;
    try {
        ReportData rows;
        QMap<QString, QString> texts;
        {
            // The scope covers only the queries and ends before the preview opens.
            BusyCursor busy;
            texts = staffTexts(options);
            rows = StaffReport::rowsById(liveDatabase(), shownRowIds, currentSensitiveView());
        }
        // Inside the try as well, so a DbError raised while previewing is also shown;
        // showReportPreview handles ReportError itself.
        showReportPreview(parent, StaffReport::kTemplate, rows, texts);
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
}

void printSelectedStaff(
    QWidget* parent, int shownRowCount, const QList<qint64>& selectedRowIds, const StaffPrintOptions& options)
{
    // The count only tells an empty grid from a missing selection: 0 shown rows give the options'
    // emptyText, 20 shown rows with none selected give the prompt below.
    if (!staffChecks(parent, shownRowCount > 0, options))
        return;
    if (selectedRowIds.isEmpty()) {
        Messages::warning(parent, QStringLiteral("请在表格内选择要打印的行！"), QStringLiteral("提示"));
        return;
    }
    try {
        ReportData rows;
        QMap<QString, QString> texts;
        {
            BusyCursor busy;
            rows = StaffReport::printSelection(app().db(), selectedRowIds, currentSensitiveView());
            texts = staffTexts(options);
        }
        showReportPreview(parent, StaffReport::kTemplate, rows, texts);
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
}
