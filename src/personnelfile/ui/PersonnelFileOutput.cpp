/*
 * Checks the right, collects the data and hands it to the report preview, the template designer,
 * the PDF writer or a print preview. The functions share no state of their own; each takes the
 * database and the operator from app() when it needs them and stops at the first check that fails.
 * Those that produce output also pass on the operator's name and the current time, which mark the
 * result.
 */
#include "personnelfile/ui/PersonnelFileOutput.h"

#include "access/ui/RequireRight.h"
#include "base/Clock.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "db/PageStore.h"
#include "personnelfile/MaterialCatalogue.h"
#include "personnelfile/PagePrint.h"
#include "personnelfile/PersonnelFile.h"
#include "personnelfile/PersonnelFilePdf.h"
#include "report/ReportError.h"
#include "report/ReportFiles.h"
#include "report/ReportTemplate.h"
#include "report/ui/ReportCommands.h"
#include "settings/AppContext.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// Shared by all four commands, designing the template included.
const QString kRight = QStringLiteral("dacl_output");

} // namespace

namespace PersonnelFileOutput {

void printCatalogue(QWidget* parent, const QString& bid)
{
    // The template is checked first and the right second; if either fails, nothing is read from
    // the database.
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
    // The folder is made before the dialog, which proposes a file in it; mkpath() also succeeds
    // when the folder already exists.
    const QString folder = app().folder().excelFolder();
    QDir().mkpath(folder);
    QFileDialog dialog(parent, QStringLiteral("导出档案材料 PDF 文件"),
        QDir(folder).filePath(
            QStringLiteral("档案材料_%1_%2.pdf").arg(bid, PersonnelFile::personName(app().db(), bid))),
        QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setObjectName(QStringLiteral("PdfSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets .pdf.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (DialogRunner::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    try {
        // Declared outside the inner block because the message needs the counts, while the block
        // ends the busy cursor before that message waits for the user.
        PersonnelFilePdf::Written written;
        {
            BusyCursor busy;
            const ReportTemplate catalogue
                = ReportTemplate::load(ReportFiles::templatePath(MaterialCatalogue::kTemplate));
            // The store from open() is a temporary that lives until this whole statement ends, and
            // so through the entire write.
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

void printPages(QWidget* parent, qint64 materialId, qint64 pageId)
{
    if (!requireRight(parent, kRight))
        return;
    try {
        // Read afresh by its id, so the preview has the pages as they are stored now.
        const Material material = PersonnelFile::material(app().db(), materialId);
        QList<MaterialPage> pages;
        for (const MaterialPage& page : material.pages) {
            // 0 takes every page. An id that is not among this material's pages leaves the list
            // empty and leads to the message below, as does a material without pages.
            if (pageId == 0 || page.id == pageId)
                pages << page;
        }
        if (pages.isEmpty()) {
            Messages::information(parent, QStringLiteral("没有要打印的页面。"));
            return;
        }
        // Made once, so repainting the preview keeps the same time on the sheets.
        const QString mark = MaterialCatalogue::markLine(app().session().CurrentOperator, Clock::now());
        const QString person
            = QStringLiteral("编号 %1 %2").arg(material.bid, PersonnelFile::personName(app().db(), material.bid));
        // Declared before the preview, as the paint lambda holds the store, the pages and the
        // texts by reference and they must outlive it.
        auto store = PageStore::open(app().db());
        QPrinter printer(QPrinter::HighResolution);
        // Puts the origin at the corner of the paper rather than of the printable area, to match
        // the rectangle that starts at (0, 0).
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrintPreviewDialog preview(&printer, parent);
        preview.setObjectName(QStringLiteral("PagePrintPreview"));
        preview.setWindowTitle(QStringLiteral("打印档案材料 %1 %2").arg(material.number(), material.name));
        // Qt emits this whenever the preview has to be generated and again for printing, so
        // resolution and paper size are taken from the device each time. At 600 dpi a millimetre
        // is 600 / 25.4, about 23.6 pixels.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* device) {
            QPainter painter(device);
            const double pixelsPerMm = device->resolution() / 25.4;
            const QRectF paper(QPointF(0, 0), QSizeF(device->width(), device->height()));
            // The painter starts on the first sheet, so breaks go only between pages: 3 pages need
            // 2. Images are loaded one by one as their sheets are painted.
            for (int i = 0; i < pages.size(); ++i) {
                if (i > 0)
                    device->newPage();
                PagePrint::paintSheet(painter, paper, pixelsPerMm, PersonnelFile::pageImage(*store, pages[i]),
                    PagePrint::footer(mark, person, material, pages[i]));
            }
        });
        DialogRunner::run(preview);
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
}

} // namespace PersonnelFileOutput
