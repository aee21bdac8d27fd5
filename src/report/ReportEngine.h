#pragma once

#include "report/ReportData.h"
#include "report/ReportTemplate.h"

#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QSet>

class QPagedPaintDevice;
class QPainter;

// Lays a template's bands over a dataset and paints the pages. The first pass places the
// bands page by page; the second paints them, so "共[Pages]页" knows the page count.
//
// Text expressions in square brackets: a dataset field ([Name]), [Page], [Pages], [Date]
// (today), [Line] (row number), [Count] (rows) and [SUM(field)]. Texts that code sets on
// named objects are printed as given.
class ReportEngine {
public:
    struct Placement {
        BandKind band;
        int row; // dataset row the band shows; -1 for bands without one
        double top; // millimetres from the paper's top edge
    };

    ReportEngine(const ReportTemplate& report, const ReportData& data, const QMap<QString, QString>& namedTexts = {});

    // The paper, orientation and margins to lay out on; by default the template's own.
    void setPageLayout(const QPageLayout& layout);
    QPageLayout pageLayout() const;
    const ReportTemplate& report() const;

    int pageCount();
    QList<Placement> placements(int page);

    // The painter's origin is the paper's top left corner.
    void paintPage(QPainter& painter, int page, double pixelsPerMm);
    // Every page onto a device whose origin is the paper's corner (a QPrinter in full-page
    // mode, or a device laid out without margins).
    void paint(QPagedPaintDevice& device);
    // Throws ReportError when the file cannot be written.
    void writePdf(const QString& path);
    QImage renderPage(int page, double dotsPerInch = 96);

    // A line at the foot of every page saying who printed it, where and when; empty: none.
    void setMark(const QString& mark);
    QString mark() const;

    // The text an object shows for a row on a page.
    QString expand(const ReportObject& object, int row, int page);

private:
    void layOut();
    void startPage(bool first);
    void place(BandKind kind, int row);
    void finishPage();
    void paintMark(QPainter& painter, double pixelsPerMm);
    double bandHeight(BandKind kind) const;
    QString fieldText(const QString& name, int row, const QString& format) const;
    QString sumText(const QString& field, const QString& format) const;

    ReportTemplate m_report;
    ReportData m_data;
    QSet<QString> m_literalNames;
    QPageLayout m_layout;
    QString m_mark;
    QList<QList<Placement>> m_pages;
    bool m_laidOut = false;
    double m_y = 0;
};
