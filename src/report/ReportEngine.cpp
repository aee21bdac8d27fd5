/*
 * Turns a template's bands and a dataset's rows into a list of placements per page, then paints
 * those placements on a paged device, a PDF or an image. Layout is lazy: pageCount and placements
 * call layOut, which fills m_pages once and keeps it until setPageLayout clears the flag. While it
 * runs, m_y is the cursor in millimetres that startPage resets and place advances. Texts are
 * expanded only while painting, when the page total is already known.
 */
#include "report/ReportEngine.h"

#include "base/Clock.h"
#include "report/ReportError.h"
#include "report/ReportPainter.h"

#include <QDate>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

namespace {

QString formatMoney(qint64 units)
{
    // Integer units of 1/10000, shown with two decimals rounded half away from zero.
    qint64 cents = (qAbs(units) + 50) / 100;
    // The cents are padded to two digits, so 105 cents read "1.05" and not "1.5".
    QString text = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    // The sign depends on the rounded amount: -49 units round to 0 cents and show "0.00", not
    // "-0.00".
    return units < 0 && cents != 0 ? QLatin1Char('-') + text : text;
}

QString formatValue(const QVariant& value, const QString& format)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (format == QLatin1String("money")) {
        bool ok = false;
        qint64 units = value.toLongLong(&ok);
        // A value that does not convert to an integer is shown as its own text instead of as a
        // zero amount.
        return ok ? formatMoney(units) : value.toString();
    }
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    if (value.typeId() == QMetaType::QByteArray)
        return {};
    return value.toString();
}

} // namespace

ReportEngine::ReportEngine(
    const ReportTemplate& report, const ReportData& data, const QMap<QString, QString>& namedTexts)
    : m_report(report)
    , m_data(data)
    , m_layout(report.pageLayout())
{
    // The texts go into the engine's own copy of the template, so the caller's stays unchanged.
    // Names the template lacks are skipped. Remembering the names lets expand return these texts
    // untouched, even when they contain square brackets.
    for (auto it = namedTexts.constBegin(); it != namedTexts.constEnd(); ++it) {
        if (ReportObject* object = m_report.findObject(it.key())) {
            object->text = it.value();
            m_literalNames.insert(it.key());
        }
    }
}

void ReportEngine::setPageLayout(const QPageLayout& layout)
{
    m_layout = layout;
    // Page breaks depend on paper and margins, so the next call that needs pages lays them out
    // again.
    m_laidOut = false;
}

QPageLayout ReportEngine::pageLayout() const
{
    return m_layout;
}

const ReportTemplate& ReportEngine::report() const
{
    return m_report;
}

int ReportEngine::pageCount()
{
    layOut();
    return int(m_pages.size());
}

QList<ReportEngine::Placement> ReportEngine::placements(int page)
{
    layOut();
    // A page number out of range yields an empty list, not an error.
    return m_pages.value(page);
}

double ReportEngine::bandHeight(BandKind kind) const
{
    const ReportBand* band = m_report.band(kind);
    // A missing band counts as zero height, so the limit sums below need no separate test for it.
    return band ? band->height : 0;
}

void ReportEngine::layOut()
{
    if (m_laidOut)
        return;
    m_laidOut = true;
    m_pages.clear();
    startPage(true);
    const ReportBand* detail = m_report.band(BandKind::Detail);
    if (detail) {
        // The lowest edge a row may reach. On paper 297 mm high with a 12 mm bottom margin and a
        // 10 mm footer it is 275 mm.
        double limit = m_layout.fullRect(QPageLayout::Millimeter).height()
            - m_layout.margins(QPageLayout::Millimeter).bottom() - bandHeight(BandKind::PageFooter);
        for (int row = 0; row < m_data.rowCount(); ++row) {
            // A page without any detail row accepts the next one whatever its height. Otherwise a
            // row taller than the page would leave a page of headers alone in front of it.
            bool pageHasRows = std::any_of(m_pages.last().cbegin(), m_pages.last().cend(),
                [](const Placement& p) { return p.band == BandKind::Detail; });
            // The small tolerance absorbs rounding from the repeated additions to m_y, so a row
            // that fills the page exactly still fits.
            if (pageHasRows && m_y + detail->height > limit + 0.001) {
                finishPage();
                startPage(false);
            }
            place(BandKind::Detail, row);
            // No break follows the last row, which would leave an extra page without rows.
            if (detail->newPageAfter && row + 1 < m_data.rowCount()) {
                finishPage();
                startPage(false);
            }
        }
    }
    if (m_report.band(BandKind::Summary)) {
        double limit = m_layout.fullRect(QPageLayout::Millimeter).height()
            - m_layout.margins(QPageLayout::Millimeter).bottom() - bandHeight(BandKind::PageFooter);
        // With an empty dataset the summary stays on the first page even if it is too tall.
        if (m_y + bandHeight(BandKind::Summary) > limit + 0.001 && m_data.rowCount() > 0) {
            finishPage();
            startPage(false);
        }
        // Fields in the summary show the last row's values; with no rows the index becomes -1 and
        // they stay blank.
        place(BandKind::Summary, m_data.rowCount() - 1);
    }
    // Closes the last page; earlier ones were closed just before each startPage.
    finishPage();
}

void ReportEngine::startPage(bool first)
{
    // The page must exist before place runs, because place appends to the last one.
    m_pages.append(QList<Placement>());
    m_y = m_layout.margins(QPageLayout::Millimeter).top();
    // Title and header bands are tied to the first row on every page, not to the first row printed
    // on that page.
    int firstRow = m_data.rowCount() > 0 ? 0 : -1;
    if (first && m_report.band(BandKind::ReportTitle))
        place(BandKind::ReportTitle, firstRow);
    if (m_report.band(BandKind::PageHeader))
        place(BandKind::PageHeader, firstRow);
    if (m_report.band(BandKind::ColumnHeader))
        place(BandKind::ColumnHeader, firstRow);
}

void ReportEngine::place(BandKind kind, int row)
{
    // Does not test whether the band fits; breaking the page first is up to layOut.
    m_pages.last().append(Placement { kind, row, m_y });
    m_y += bandHeight(kind);
}

void ReportEngine::finishPage()
{
    if (!m_report.band(BandKind::PageFooter))
        return;
    // The footer sits at a fixed height above the bottom margin, however far m_y got. Its row is
    // -1, so dataset fields in it print blank while page numbers and sums still work.
    double top = m_layout.fullRect(QPageLayout::Millimeter).height()
        - m_layout.margins(QPageLayout::Millimeter).bottom() - bandHeight(BandKind::PageFooter);
    m_pages.last().append(Placement { BandKind::PageFooter, -1, top });
}

QString ReportEngine::fieldText(const QString& name, int row, const QString& format) const
{
    if (row < 0)
        return {};
    return formatValue(m_data.value(row, name), format);
}

// Integers are added exactly in whole, reals and texts in real. An unknown column gives an empty
// text, and no rows give "0", or "0.00" as money.
QString ReportEngine::sumText(const QString& field, const QString& format) const
{
    int column = m_data.columnIndex(field);
    if (column < 0)
        return {};
    qint64 whole = 0;
    double real = 0;
    bool anyReal = false;
    for (int row = 0; row < m_data.rowCount(); ++row) {
        QVariant value = m_data.value(row, column);
        // Texts are read as numbers; one that is not a number adds 0.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::QString) {
            real += value.toDouble();
            anyReal = true;
        } else {
            whole += value.toLongLong();
        }
    }
    if (anyReal && format != QLatin1String("money"))
        return QString::number(real + double(whole), 'g', 15);
    // For money the real part is rounded to whole units first: 10000 + 2500.4 becomes 12500, shown
    // as "1.25".
    return formatValue(whole + qRound64(real), format);
}

QString ReportEngine::expand(const ReportObject& object, int row, int page)
{
    if (m_literalNames.contains(object.name))
        return object.text;
    // Matches the innermost bracket pair with at least one character inside, so "[]" is printed as
    // it stands.
    static const QRegularExpression expression(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    QString result;
    qsizetype last = 0;
    // Copies the text between matches and replaces each match: "[Page]/[Pages]" on page index 0 of
    // 3 becomes "1/3". An expression that no branch knows prints nothing.
    for (const QRegularExpressionMatch& match : expression.globalMatch(object.text)) {
        result += object.text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        QString name = match.captured(1).trimmed();
        // Keywords are compared in lower case, but the field inside a sum is cut from the original
        // spelling: "SUM(Gz1)" has 8 characters, so mid(4, 3) gives "Gz1".
        QString key = name.toLower();
        // Columns come first, so a dataset column named like a keyword takes its place.
        if (m_data.hasColumn(name))
            result += fieldText(name, row, object.format);
        else if (key == QLatin1String("page"))
            result += QString::number(page + 1);
        else if (key == QLatin1String("pages"))
            result += QString::number(pageCount());
        else if (key == QLatin1String("date"))
            result += Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        else if (key == QLatin1String("line"))
            result += row >= 0 ? QString::number(row + 1) : QString();
        else if (key == QLatin1String("count"))
            result += QString::number(m_data.rowCount());
        else if (key.startsWith(QLatin1String("sum(")) && key.endsWith(QLatin1Char(')')))
            result += sumText(name.mid(4, name.size() - 5).trimmed(), object.format);
    }
    result += object.text.mid(last);
    return result;
}

void ReportEngine::paintPage(QPainter& painter, int page, double pixelsPerMm)
{
    double left = m_layout.margins(QPageLayout::Millimeter).left();
    for (const Placement& placement : placements(page)) {
        // Not null here, since layOut places only bands that the template has.
        const ReportBand* band = m_report.band(placement.band);
        for (const ReportObject& object : band->objects) {
            // Object positions count from the left margin and the band's top: margin 15 and x 10
            // at 4 pixels per millimetre start at pixel 100.
            QRectF rect((left + object.x) * pixelsPerMm, (placement.top + object.y) * pixelsPerMm,
                object.width * pixelsPerMm, object.height * pixelsPerMm);
            // Stays null for other kinds of object and for bands without a row.
            QImage picture;
            if (object.kind == ObjectKind::Picture && placement.row >= 0)
                picture = QImage::fromData(m_data.value(placement.row, object.field).toByteArray());
            QString text = object.kind == ObjectKind::Text ? expand(object, placement.row, page) : QString();
            ReportPainter::paintObject(painter, object, rect, pixelsPerMm, text, picture);
        }
    }
    paintMark(painter, pixelsPerMm);
}

void ReportEngine::setMark(const QString& mark)
{
    // The mark takes up no layout space, so the pages need not be laid out again.
    m_mark = mark;
}

QString ReportEngine::mark() const
{
    return m_mark;
}

void ReportEngine::paintMark(QPainter& painter, double pixelsPerMm)
{
    if (m_mark.isEmpty())
        return;
    // In the bottom margin, below every band, so no template can cover or drop it.
    const QMarginsF margins = m_layout.margins(QPageLayout::Millimeter);
    const QSizeF paper = m_layout.fullRect(QPageLayout::Millimeter).size();
    // Between 3 and 5 mm: a bottom margin of 5 gives 4, one of 12 gives 5.
    const double height = std::clamp(margins.bottom() - 1.0, 3.0, 5.0);
    QRectF rect(margins.left() * pixelsPerMm, (paper.height() - margins.bottom() + 0.5) * pixelsPerMm,
        (paper.width() - margins.left() - margins.right()) * pixelsPerMm, height * pixelsPerMm);
    ReportFont font;
    font.size = 7;
    painter.save();
    painter.setFont(ReportPainter::deviceFont(font, pixelsPerMm));
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_mark);
    painter.restore();
}

void ReportEngine::paint(QPagedPaintDevice& device)
{
    int pages = pageCount();
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("无法开始打印。"));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    double pixelsPerMm = device.logicalDpiX() / 25.4;
    for (int page = 0; page < pages; ++page) {
        // The device already has its first page once the painter begins; a newPage there would add
        // a blank one.
        if (page > 0)
            device.newPage();
        paintPage(painter, page, pixelsPerMm);
    }
    painter.end();
}

// Written beside the target and renamed over it once complete and on the disk: a failure
// or a crash leaves an earlier file of that name as it was.
void ReportEngine::writePdf(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("无法写入文件“%1”。").arg(QFileInfo(path).fileName()));
    // Reports hold personal data and the recovery sheet the archive's key: for the owner
    // alone, from the first byte on.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // The inner scope destroys the writer before the commit below, so that nothing is still
        // writing to the file.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("澄川人事档案管理系统 V4.1"));
        writer.setTitle(m_report.title);
        // Placements already include the margins; margins on the device as well would shift
        // everything twice.
        QPageLayout paper(m_layout.pageSize(), m_layout.orientation(), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        paper.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(paper);
        paint(writer);
    }
    // Without a commit, QSaveFile discards its temporary file and the target keeps its old
    // content.
    if (file.size() == 0 || !file.commit())
        throw ReportError(QStringLiteral("无法写入文件“%1”。").arg(QFileInfo(path).fileName()));
}

QImage ReportEngine::renderPage(int page, double dotsPerInch)
{
    double pixelsPerMm = dotsPerInch / 25.4;
    QSizeF paper = m_layout.fullRect(QPageLayout::Millimeter).size();
    // A4 portrait at 96 dpi gives 794 by 1123 pixels.
    QImage image(qRound(paper.width() * pixelsPerMm), qRound(paper.height() * pixelsPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
    // A new QImage holds undefined pixels, so the background must be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, page, pixelsPerMm);
    return image;
}
