/*
 * Shows a report in Qt's print preview and adds a PDF export button and accessible names to its
 * tool bar. Before painting or exporting, the printer's current page layout is handed to the
 * engine, so a page setup made in the preview applies to both. The engine is held by reference and
 * must outlive the dialog.
 */
#include "report/ui/ReportPreviewDialog.h"

#include "base/ui/Messages.h"
#include "report/ReportEngine.h"
#include "report/ReportError.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

namespace {

QPrinter* newPrinter(const QPageLayout& layout)
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setFullPage(true); // the engine places everything from the paper's corner
    printer->setPageLayout(layout);
    return printer;
}

} // namespace

// The base class is built before the members, so the printer is created in its argument and picked
// up afterwards through printer(). Qt does not delete a printer passed in this way, so m_printer
// owns it.
ReportPreviewDialog::ReportPreviewDialog(ReportEngine& engine, QWidget* parent)
    : QPrintPreviewDialog(newPrinter(engine.pageLayout()), parent)
    , m_engine(engine)
    , m_printer(printer())
{
    setWindowTitle(engine.report().title.isEmpty() ? QStringLiteral("打印预览")
                                                   : QStringLiteral("打印预览 - ") + engine.report().title);
    resize(1000, 760);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintPages);
    // The tool bar belongs to Qt's dialog and is found by type; without one, the button is left
    // out.
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        QAction* pdf = toolBar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("PdfAct"));
        pdf->setToolTip(QStringLiteral("把报表保存为PDF文件"));
        connect(pdf, &QAction::triggered, this, &ReportPreviewDialog::askForPdfFile);
    }
    nameToolBarFields();
}

// The preview's zoom box and page field carry no label of their own.
void ReportPreviewDialog::nameToolBarFields()
{
    // The zoom box is editable: its text field is what assistive technology meets first.
    for (QComboBox* zoom : findChildren<QComboBox*>()) {
        zoom->setAccessibleName(QStringLiteral("缩放比例"));
        if (zoom->lineEdit())
            zoom->lineEdit()->setAccessibleName(QStringLiteral("缩放比例"));
    }
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // Text fields inside a combo box got their name above, which leaves the page field.
        if (!qobject_cast<QComboBox*>(edit->parentWidget()))
            edit->setAccessibleName(QStringLiteral("页码"));
    }
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

QPrintPreviewWidget* ReportPreviewDialog::previewWidget() const
{
    return findChild<QPrintPreviewWidget*>();
}

void ReportPreviewDialog::paintPages(QPrinter* printer)
{
    printer->setFullPage(true);
    m_engine.setPageLayout(printer->pageLayout());
    // This runs as a slot, and an exception must not travel out through Qt's event handling, so
    // the error is shown here.
    try {
        m_engine.paint(*printer);
    } catch (const ReportError& error) {
        Messages::error(this, error.message());
    }
}

// Lets a ReportError pass to the caller; askForPdfFile turns it into a message.
void ReportPreviewDialog::exportPdf(const QString& path)
{
    m_engine.setPageLayout(m_printer->pageLayout());
    m_engine.writePdf(path);
}

void ReportPreviewDialog::askForPdfFile()
{
    QString name = m_engine.report().title.isEmpty() ? QStringLiteral("报表") : m_engine.report().title;
    // The user's documents folder, made if need be: a file dialog shown a folder that does
    // not exist starts in the program's folder instead.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds when the folder already exists, so the home folder is used only when it
    // cannot be made.
    if (!QDir().mkpath(folder))
        folder = QDir::homePath();
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF文件"),
        QDir(folder).filePath(name + QStringLiteral(".pdf")), QStringLiteral("PDF文件 (*.pdf)"));
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    try {
        exportPdf(path);
        Messages::information(this, QStringLiteral("PDF文件导出成功！"));
    } catch (const ReportError& error) {
        Messages::error(this, error.message());
    }
}
