#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QJsonObject;

// A report template as the designer edits it and the engine lays it out. Lengths are in
// millimetres, font sizes in points. The file format is described in report/FORMAT.md.

enum class BandKind { ReportTitle, PageHeader, ColumnHeader, Detail, Summary, PageFooter };

enum class ObjectKind { Text, Line, Frame, Picture };

struct ReportFont {
    QString family = QStringLiteral("WenQuanYi Micro Hei");
    double size = 10.5;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont&) const = default;
};

// Which sides of a text object carry a rule.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name; // code sets named texts (Meo_Title ...) before printing
    double x = 0; // within the band
    double y = 0;
    double width = 30;
    double height = 6;
    QString text; // with expressions such as [Name], [Page], [SUM(Gz1)]
    QString field; // picture: the blob column with the image
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = FrameNone;
    double lineWidth = 0.2; // rules, lines and frames
    bool wrap = true;
    bool shrinkToFit = false; // smaller font until the text fits the box
    QString format; // "money": integer units of 1/10000 shown with two decimals

    bool operator==(const ReportObject&) const = default;
};

struct ReportBand {
    BandKind kind = BandKind::Detail;
    double height = 8;
    bool newPageAfter = false; // detail: one row per page (record cards)
    QList<ReportObject> objects;

    bool operator==(const ReportBand&) const = default;
};

// A field the template expects in its dataset, offered by the designer.
struct ReportField {
    QString name;
    QString caption;

    bool operator==(const ReportField&) const = default;
};

class ReportTemplate {
public:
    static constexpr int kFormatVersion = 1;

    QString title;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(15, 12, 15, 12);
    QList<ReportField> fields;
    QList<ReportBand> bands; // kept in BandKind order, at most one of each kind

    bool operator==(const ReportTemplate&) const = default;

    // Reads a template file; throws ReportError naming the file and the fault.
    static ReportTemplate load(const QString& path);
    // Writes through a temporary file renamed over the old one, so a failed save never
    // leaves half a template behind; throws ReportError.
    void save(const QString& path) const;

    static ReportTemplate fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QByteArray toBytes() const;

    QPageLayout pageLayout() const;
    void setPageLayout(const QPageLayout& layout);
    // Brings margins, band heights and object boxes within the page. A template file is
    // anybody's text: a height of 1e12 would overflow the designer's and the printer's sums.
    void clampToPage();

    ReportBand* band(BandKind kind);
    const ReportBand* band(BandKind kind) const;
    // Adds the band in its place when the template lacks it.
    ReportBand& ensureBand(BandKind kind);
    void removeBand(BandKind kind);

    // The text object with this name, or nullptr.
    ReportObject* findObject(const QString& name);
    const ReportObject* findObject(const QString& name) const;
    QStringList objectNames() const;

    static QString bandCaption(BandKind kind);
    static QString bandKey(BandKind kind);
    static QList<BandKind> allBandKinds();
};
