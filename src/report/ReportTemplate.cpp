/*
 * Keeps a report's page setup, field list and bands of objects, and converts them to and from JSON
 * files. load checks size, syntax, format name and version before fromJson builds the template;
 * save takes the way back through toJson and toBytes. The details of page and band are read and
 * written by TemplateJson. Both fromJson and setPageLayout finish with clampToPage, so later
 * layout can count on margins and band heights that fit the paper. ensureBand keeps the bands
 * sorted by kind, with one of each.
 */
#include "report/ReportTemplate.h"

#include "report/ReportError.h"
#include "report/TemplateJson.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPageSize>
#include <QSaveFile>
#include <QSizeF>

namespace {

// Written into each file and compared on loading; with another value here, templates saved earlier
// would be refused.
const QString kFormatName = QStringLiteral("chengchuan-report");

struct BandName {
    BandKind kind;
    const char* key;
    const char* caption;
};

// bandKey and bandCaption use the kind's number as the index, so the rows must stand in the order
// of the BandKind values. The keys are stored in template files: a renamed key makes fromJson skip
// that band in files saved before.
const BandName kBandNames[] = {
    { BandKind::ReportTitle, "reportTitle", "报表标题" },
    { BandKind::PageHeader, "pageHeader", "页眉" },
    { BandKind::ColumnHeader, "columnHeader", "列标题" },
    { BandKind::Detail, "detail", "明细" },
    { BandKind::Summary, "summary", "汇总" },
    { BandKind::PageFooter, "pageFooter", "页脚" },
};

} // namespace

QString ReportTemplate::bandKey(BandKind kind)
{
    return QString::fromLatin1(kBandNames[int(kind)].key);
}

QString ReportTemplate::bandCaption(BandKind kind)
{
    return QString::fromUtf8(kBandNames[int(kind)].caption);
}

QList<BandKind> ReportTemplate::allBandKinds()
{
    QList<BandKind> kinds;
    for (const BandName& name : kBandNames)
        kinds << name.kind;
    return kinds;
}

ReportTemplate ReportTemplate::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("无法读取报表文件“%1”：%2").arg(QFileInfo(path).fileName(), file.errorString()));
    // Templates are a few kilobytes; what is far larger (or endless) is no template.
    constexpr qint64 kLargestTemplate = 16 * 1024 * 1024;
    // One byte more than the limit is requested, so an oversized file shows itself without being
    // read to its end.
    QByteArray bytes = file.read(kLargestTemplate + 1);
    if (bytes.size() > kLargestTemplate)
        throw ReportError(QStringLiteral("报表文件“%1”已损坏，无法读取。").arg(QFileInfo(path).fileName()));
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ReportError(QStringLiteral("报表文件“%1”已损坏，无法读取。").arg(QFileInfo(path).fileName()));
    QJsonObject json = document.object();
    // Valid JSON from elsewhere gets its own message here, apart from the one for damaged files.
    if (json.value(QStringLiteral("format")).toString() != kFormatName)
        throw ReportError(QStringLiteral("“%1”不是本软件的报表文件。").arg(QFileInfo(path).fileName()));
    // A missing version reads as 0 and is accepted. A higher one is refused, since parts this code
    // does not know would be lost at the next save.
    if (json.value(QStringLiteral("version")).toInt() > kFormatVersion)
        throw ReportError(
            QStringLiteral("报表文件“%1”由更新版本的软件保存，请升级软件后再打开。").arg(QFileInfo(path).fileName()));
    return fromJson(json);
}

void ReportTemplate::save(const QString& path) const
{
    // A full disk may take only part of the text; the flush reports what commit() would not.
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // The chain stops at the first step that fails. Only commit() replaces the target, so any
    // failure leaves the earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw ReportError(
            QStringLiteral("无法保存报表文件“%1”：%2").arg(QFileInfo(path).fileName(), file.errorString()));
}

QByteArray ReportTemplate::toBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

// Missing or mistyped entries do not fail; the Qt JSON calls give empty texts, objects and arrays
// for them.
ReportTemplate ReportTemplate::fromJson(const QJsonObject& json)
{
    ReportTemplate result;
    result.title = json.value(QStringLiteral("title")).toString();
    TemplateJson::readPage(json.value(QStringLiteral("page")).toObject(), result);
    for (const QJsonValue& value : json.value(QStringLiteral("fields")).toArray()) {
        QJsonObject field = value.toObject();
        result.fields << ReportField { field.value(QStringLiteral("name")).toString(),
            field.value(QStringLiteral("caption")).toString() };
    }
    for (const QJsonValue& value : json.value(QStringLiteral("bands")).toArray()) {
        QJsonObject bandJson = value.toObject();
        QString key = bandJson.value(QStringLiteral("band")).toString();
        for (const BandName& name : kBandNames) {
            // Skips bands with an unknown key, and a second band of a kind already read: the first
            // one in the file wins.
            if (key != QLatin1String(name.key) || result.band(name.kind))
                continue;
            ReportBand& band = result.ensureBand(name.kind);
            band = TemplateJson::readBand(bandJson);
            // The assignment above replaced the whole band, its kind included, so the kind is set
            // again from the table.
            band.kind = name.kind;
        }
    }
    // Has to come last, as it needs both the paper and the bands.
    result.clampToPage();
    return result;
}

QJsonObject ReportTemplate::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("format"), kFormatName);
    json.insert(QStringLiteral("version"), kFormatVersion);
    json.insert(QStringLiteral("title"), title);
    json.insert(QStringLiteral("page"), TemplateJson::writePage(*this));
    QJsonArray fieldArray;
    for (const ReportField& field : fields)
        fieldArray.append(
            QJsonObject { { QStringLiteral("name"), field.name }, { QStringLiteral("caption"), field.caption } });
    json.insert(QStringLiteral("fields"), fieldArray);
    QJsonArray bandArray;
    for (const ReportBand& band : bands) {
        QJsonObject bandJson = TemplateJson::writeBand(band);
        // The kind is stored as its text key, not as a number, and is added here because fromJson
        // looks for it beside what writeBand wrote.
        bandJson.insert(QStringLiteral("band"), bandKey(band.kind));
        bandArray.append(bandJson);
    }
    json.insert(QStringLiteral("bands"), bandArray);
    return json;
}

QPageLayout ReportTemplate::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, margins, QPageLayout::Millimeter);
}

void ReportTemplate::setPageLayout(const QPageLayout& layout)
{
    paper = layout.pageSize().id();
    // Only the identifier of the paper is kept, not its measurements, so a custom size could not
    // be restored from it.
    if (paper == QPageSize::Custom)
        paper = QPageSize::A4;
    orientation = layout.orientation();
    margins = layout.margins(QPageLayout::Millimeter);
    // Smaller paper or wider margins may leave existing bands too tall.
    clampToPage();
}

void ReportTemplate::clampToPage()
{
    QSizeF page = QPageSize(paper).size(QPageSize::Millimeter);
    // QPageSize gives the upright measurements: A4 is 210 by 297 and becomes 297 by 210 for
    // landscape.
    if (orientation == QPageLayout::Landscape)
        page.transpose();
    // Each margin keeps at least a fifth of the paper between them.
    auto margin = [](double value, double side) { return qBound(0.0, value, side * 0.4); };
    margins = QMarginsF(margin(margins.left(), page.width()), margin(margins.top(), page.height()),
        margin(margins.right(), page.width()), margin(margins.bottom(), page.height()));
    // A band fits between the margins; an object may reach into them, not beyond the paper.
    const double height = page.height() - margins.top() - margins.bottom();
    for (ReportBand& band : bands) {
        band.height = qBound(0.0, band.height, height);
        for (ReportObject& object : band.objects) {
            object.x = qBound(0.0, object.x, page.width());
            object.y = qBound(0.0, object.y, page.height());
            object.width = qBound(0.0, object.width, page.width());
            object.height = qBound(0.0, object.height, page.height());
        }
    }
}

// The pointer leads into the band list and is valid only until a band is added or removed. A
// template without that band gives nullptr, which callers must expect.
ReportBand* ReportTemplate::band(BandKind kind)
{
    for (ReportBand& band : bands) {
        if (band.kind == kind)
            return &band;
    }
    return nullptr;
}

const ReportBand* ReportTemplate::band(BandKind kind) const
{
    return const_cast<ReportTemplate*>(this)->band(kind);
}

ReportBand& ReportTemplate::ensureBand(BandKind kind)
{
    if (ReportBand* existing = band(kind))
        return *existing;
    int at = 0;
    // Finds the first band whose kind is not lower: with kinds 0 and 3 present, kind 2 goes in at
    // index 1, between them.
    while (at < bands.size() && int(bands[at].kind) < int(kind))
        ++at;
    ReportBand added;
    added.kind = kind;
    bands.insert(at, added);
    // Returns the band inside the list, not the local copy, so the caller's changes reach the
    // template. The next insertion may move it.
    return bands[at];
}

void ReportTemplate::removeBand(BandKind kind)
{
    bands.removeIf([kind](const ReportBand& band) { return band.kind == kind; });
}

ReportObject* ReportTemplate::findObject(const QString& name)
{
    // Objects may be unnamed; without this test an empty name would find the first of them.
    if (name.isEmpty())
        return nullptr;
    for (ReportBand& band : bands) {
        for (ReportObject& object : band.objects) {
            // Names are compared with regard to case, and with duplicates the first in band order
            // is returned, so a text set by name reaches only that one.
            if (object.name == name)
                return &object;
        }
    }
    return nullptr;
}

const ReportObject* ReportTemplate::findObject(const QString& name) const
{
    return const_cast<ReportTemplate*>(this)->findObject(name);
}

// Names come in band order and a repeated name is listed again; unnamed objects are left out, as
// findObject cannot reach them.
QStringList ReportTemplate::objectNames() const
{
    QStringList names;
    for (const ReportBand& band : bands) {
        for (const ReportObject& object : band.objects) {
            if (!object.name.isEmpty())
                names << object.name;
        }
    }
    return names;
}
