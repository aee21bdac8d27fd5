#include "personnelfile/ui/PersonnelFileOutput.h"

#include "access/ui/RequireRight.h"
#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/ui/BusyCursor.h"
#include "app/ui/DialogRunner.h"
#include "app/ui/Messages.h"
#include "db/DbError.h"
#include "db/PageStore.h"
#include "personnelfile/MaterialCatalogue.h"
#include "personnelfile/PersonnelFile.h"
#include "personnelfile/PersonnelFilePdf.h"
#include "report/ReportError.h"
#include "report/ReportFiles.h"
#include "report/ReportTemplate.h"
#include "report/ui/ReportCommands.h"

#include <QDir>
#include <QFileDialog>

namespace {

const QString kRight = QStringLiteral("dacl_output");

} // namespace

namespace PersonnelFileOutput {

void printCatalogue(QWidget* parent, const QString& bid)
{
    if (!checkReportTemplate(parent, MaterialCatalogue::kTemplate) || !requireRight(parent, kRight))
        return;
    try {
        showReportPreview(parent, MaterialCatalogue::kTemplate, MaterialCatalogue::rows(app().db(), bid),
            MaterialCatalogue::namedTexts(app().db(), bid, app().session().CurrentOperator, Clock::now()));
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
}

void designCatalogue(QWidget* parent)
{
    designReport(parent, MaterialCatalogue::kTemplate, kRight);
}

void exportPdf(QWidget* parent, const QString& bid)
{
    if (!checkReportTemplate(parent, MaterialCatalogue::kTemplate) || !requireRight(parent, kRight))
        return;
    const QString folder = app().folder().excelFolder();
    QDir().mkpath(folder);
    QFileDialog dialog(parent, QStringLiteral("导出档案材料 PDF 文件"),
        QDir(folder).filePath(
            QStringLiteral("档案材料_%1_%2.pdf").arg(bid, PersonnelFile::personName(app().db(), bid))),
        QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setObjectName(QStringLiteral("PdfSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    try {
        PersonnelFilePdf::Written written;
        {
            BusyCursor busy;
            const ReportTemplate catalogue
                = ReportTemplate::load(ReportFiles::templatePath(MaterialCatalogue::kTemplate));
            written = PersonnelFilePdf::write(app().db(), *PageStore::open(app().db()), bid, catalogue,
                app().session().CurrentOperator, Clock::now(), path);
        }
        Messages::information(parent,
            QStringLiteral("档案材料已导出为 PDF 文件，共 %1 页（目录 %2 页）：\n%3")
                .arg(written.pages)
                .arg(written.cataloguePages)
                .arg(QDir::toNativeSeparators(path)));
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    } catch (const ReportError& error) {
        Messages::error(parent, error.message());
    }
}

} // namespace PersonnelFileOutput
