#pragma once

#include <QPrintPreviewDialog>
#include <memory>

class QPrintPreviewWidget;
class ReportEngine;

// The print preview of one prepared report: print, page setup, zoom, page navigation, and
// "导出PDF" which writes the pages with their text kept as text.
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT

public:
    ReportPreviewDialog(ReportEngine& engine, QWidget* parent);
    ~ReportPreviewDialog() override;

    QPrintPreviewWidget* previewWidget() const;
    // Throws ReportError.
    void exportPdf(const QString& path);

private:
    void nameToolBarFields();
    void paintPages(QPrinter* printer);
    void askForPdfFile();

    ReportEngine& m_engine;
    std::unique_ptr<QPrinter> m_printer;
};
