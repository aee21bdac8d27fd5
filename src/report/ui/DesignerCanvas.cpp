/*
 * Draws a report template as a stack of bands and edits it in place by mouse and keyboard.
 * Geometry is stored in millimetres; bandOrigin(), objectRect() and pixelsPerMm() turn it into
 * pixels for painting and hit testing alike, so the two agree. A press chooses the target and
 * keeps its starting geometry, moves recompute the target from that start, and the release ends
 * the drag. aboutToChange() goes out before an edit and changed() after it. The selection is two
 * indices, -1 for none, which have to fit the template whenever it is painted.
 */
#include "report/ui/DesignerCanvas.h"

#include "report/ReportPainter.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr double kStrip = 20; // band name strip, pixels
constexpr double kPageLeft = 24; // grey gap left of the paper
constexpr double kPageTop = 16;
constexpr double kHandle = 6;
constexpr double kSnapMm = 0.5;
constexpr double kSmallestMm = 1.0;

double snapped(double value, bool snap)
{
    // With snapping 12.3 gives 24.6 steps, rounds to 25 and becomes 12.5; without it the value
    // keeps one decimal, so 12.34 becomes 12.3.
    return snap ? std::round(value / kSnapMm) * kSnapMm : std::round(value * 10) / 10;
}

QList<QPointF> handlePoints(const QRectF& r)
{
    // Clockwise from the top left: corners are even, 0, 2, 4, 6, and side middles odd, 1, 3, 5, 7.
    // mouseMoveEvent() and dragTo() depend on these numbers.
    return { r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(), QPointF(r.right(), r.center().y()),
        r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y()) };
}

} // namespace

DesignerCanvas::DesignerCanvas(ReportTemplate& report, QWidget* parent)
    : QWidget(parent)
    , m_report(report)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over handles and band edges.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xd9, 0xdd, 0xe3));
    setPalette(palette);
    updateSize();
}

void DesignerCanvas::setZoom(double zoom)
{
    m_zoom = qBound(0.25, zoom, 4.0);
    updateSize();
    update();
}

double DesignerCanvas::zoom() const
{
    return m_zoom;
}

double DesignerCanvas::pixelsPerMm() const
{
    // Takes 96 pixels to the inch: about 3.78 pixels per millimetre at zoom 1.
    return m_zoom * 96.0 / 25.4;
}

double DesignerCanvas::pageWidthMm() const
{
    return m_report.pageLayout().fullRect(QPageLayout::Millimeter).width();
}

double DesignerCanvas::contentWidthMm() const
{
    return pageWidthMm() - m_report.margins.left() - m_report.margins.right();
}

int DesignerCanvas::selectedBand() const
{
    return m_band;
}

int DesignerCanvas::selectedObject() const
{
    return m_object;
}

ReportObject* DesignerCanvas::currentObject()
{
    // Both indices are checked, so a stale selection gives nullptr. The pointer leads into the
    // band's list and is good only until that list changes.
    if (m_band < 0 || m_band >= m_report.bands.size())
        return nullptr;
    QList<ReportObject>& objects = m_report.bands[m_band].objects;
    return m_object >= 0 && m_object < objects.size() ? &objects[m_object] : nullptr;
}

void DesignerCanvas::select(int band, int object)
{
    // The band is settled first because the object test below indexes bands with it; a lost band
    // also clears the object.
    if (band >= m_report.bands.size())
        band = -1;
    if (band < 0 || object >= m_report.bands[band].objects.size())
        object = -1;
    m_band = band;
    m_object = object;
    updateSize();
    update();
    emit selectionChanged();
}

void DesignerCanvas::refresh()
{
    updateSize();
    update();
}

QPointF DesignerCanvas::bandOrigin(int band) const
{
    // Adds up strips and heights of the bands above. At zoom 1, below one band of 8 mm, y is 16 +
    // 20 + 30.2, and the strip added on return makes 86.2. With band equal to the number of bands
    // it gives a point below the last one, which sizeHint() uses.
    double y = kPageTop;
    for (int i = 0; i < band && i < m_report.bands.size(); ++i)
        y += kStrip + m_report.bands[i].height * pixelsPerMm();
    return QPointF(kPageLeft + m_report.margins.left() * pixelsPerMm(), y + kStrip);
}

QRectF DesignerCanvas::objectRect(int band, int object) const
{
    const ReportObject& o = m_report.bands[band].objects[object];
    double k = pixelsPerMm();
    return QRectF(bandOrigin(band) + QPointF(o.x * k, o.y * k), QSizeF(o.width * k, o.height * k));
}

QSize DesignerCanvas::sizeHint() const
{
    QPointF end = bandOrigin(int(m_report.bands.size()));
    return QSize(qCeil(kPageLeft * 2 + pageWidthMm() * pixelsPerMm()), qCeil(end.y() + kPageTop));
}

void DesignerCanvas::updateSize()
{
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

QString DesignerCanvas::shownText(const ReportObject& object) const
{
    return object.text;
}

void DesignerCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int band = 0; band < m_report.bands.size(); ++band)
        paintBand(painter, band);
    paintSelection(painter);
}

void DesignerCanvas::paintBand(QPainter& painter, int band)
{
    const ReportBand& b = m_report.bands[band];
    double k = pixelsPerMm();
    QPointF origin = bandOrigin(band);
    QRectF strip(kPageLeft, origin.y() - kStrip, pageWidthMm() * k, kStrip);
    bool current = band == m_band && m_object < 0;
    painter.fillRect(strip, current ? QColor(0xb9, 0xcf, 0xf0) : QColor(0xec, 0xef, 0xf3));
    painter.setPen(QColor(0x40, 0x48, 0x55));
    painter.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    QString label = QStringLiteral("%1  高 %2 毫米").arg(ReportTemplate::bandCaption(b.kind)).arg(b.height, 0, 'f', 1);
    if (b.newPageAfter)
        label += QStringLiteral("  （每条记录另起一页）");
    painter.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, label);

    QRectF paper(kPageLeft, origin.y(), pageWidthMm() * k, b.height * k);
    painter.fillRect(paper, Qt::white);
    QRectF area(origin, QSizeF(contentWidthMm() * k, b.height * k));
    painter.setPen(QPen(QColor(0xe4, 0xe8, 0xee), 1));
    // The 5 mm grid is dropped below 2.5 pixels per millimetre, a zoom of about 0.66, where its
    // lines would be under 12.5 pixels apart.
    if (k >= 2.5) {
        for (double x = 5; x < contentWidthMm(); x += 5)
            painter.drawLine(QPointF(area.left() + x * k, area.top()), QPointF(area.left() + x * k, area.bottom()));
    }
    painter.setPen(QPen(QColor(0x9a, 0xa5, 0xb5), 1, Qt::DashLine));
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.drawLine(paper.bottomLeft(), paper.bottomRight());

    for (int i = 0; i < b.objects.size(); ++i) {
        const ReportObject& object = b.objects[i];
        QRectF rect = objectRect(band, i);
        if (object.kind == ObjectKind::Picture) {
            painter.fillRect(rect, QColor(0xf2, 0xf4, 0xf7));
            painter.setPen(QColor(0x70, 0x78, 0x85));
            painter.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
            painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("图片\n[%1]").arg(object.field));
        }
        ReportPainter::paintObject(painter, object, rect, k, shownText(object), QImage());
        if (object.kind == ObjectKind::Text || object.kind == ObjectKind::Picture) {
            painter.setPen(QPen(QColor(0xc0, 0xc8, 0xd4), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
        }
    }
}

void DesignerCanvas::paintSelection(QPainter& painter)
{
    if (m_band < 0 || m_object < 0)
        return;
    QRectF rect = objectRect(m_band, m_object);
    painter.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.setPen(QColor(0x1e, 0x6f, 0xd9));
    painter.setBrush(Qt::white);
    for (const QPointF& point : handlePoints(rect))
        painter.drawRect(QRectF(point - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle)));
}

int DesignerCanvas::handleAt(const QPointF& point) const
{
    if (m_band < 0 || m_object < 0)
        return -1;
    QList<QPointF> points = handlePoints(objectRect(m_band, m_object));
    for (int i = 0; i < points.size(); ++i) {
        if (qAbs(point.x() - points[i].x()) <= kHandle && qAbs(point.y() - points[i].y()) <= kHandle)
            return i;
    }
    return -1;
}

int DesignerCanvas::bandEdgeAt(const QPointF& point) const
{
    for (int band = 0; band < m_report.bands.size(); ++band) {
        double bottom = bandOrigin(band).y() + m_report.bands[band].height * pixelsPerMm();
        if (qAbs(point.y() - bottom) <= 3 && point.x() >= kPageLeft)
            return band;
    }
    return -1;
}

bool DesignerCanvas::objectAt(const QPointF& point, int& band, int& object) const
{
    // Runs backwards, against the paint order, so the object drawn on top is found first. On a
    // miss band is left at -1, so use the results only when true is returned.
    for (band = int(m_report.bands.size()) - 1; band >= 0; --band) {
        for (object = int(m_report.bands[band].objects.size()) - 1; object >= 0; --object) {
            // Two extra pixels a side make a horizontal line, whose rectangle may have no height,
            // possible to hit.
            if (objectRect(band, object).normalized().adjusted(-2, -2, 2, 2).contains(point))
                return true;
        }
    }
    return false;
}

int DesignerCanvas::bandAt(const QPointF& point) const
{
    for (int band = 0; band < m_report.bands.size(); ++band) {
        QPointF origin = bandOrigin(band);
        // The strip counts as part of its band, and x is ignored, so a click beside the paper
        // selects too.
        if (point.y() >= origin.y() - kStrip && point.y() < origin.y() + m_report.bands[band].height * pixelsPerMm())
            return band;
    }
    return -1;
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    QPointF point = event->position();
    m_pressPoint = point;
    m_dragChanged = false;
    // Handles come first because they overlap the object and its neighbours; after them objects,
    // band edges, then the band or nothing. A handle is found only with an object selected.
    m_handle = handleAt(point);
    if (m_handle >= 0) {
        m_drag = Drag::Resize;
        m_startObject = *currentObject();
        return;
    }
    int band = -1;
    int object = -1;
    if (objectAt(point, band, object)) {
        select(band, object);
        m_drag = Drag::Move;
        m_startObject = *currentObject();
        return;
    }
    int edge = bandEdgeAt(point);
    if (edge >= 0) {
        select(edge, -1);
        m_drag = Drag::BandHeight;
        m_startBandHeight = m_report.bands[edge].height;
        return;
    }
    select(bandAt(point), -1);
    m_drag = Drag::None;
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    QPointF point = event->position();
    // The button is tested as well, so a drag whose release never arrived does not go on while the
    // pointer just hovers.
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton)) {
        int handle = handleAt(point);
        // Opposite handles differ by 4 and share a cursor: 0 and 4 one diagonal, 2 and 6 the
        // other, 1 and 5 vertical, 3 and 7 horizontal.
        if (handle >= 0)
            setCursor(handle % 4 == 0 ? Qt::SizeFDiagCursor
                    : handle % 4 == 2 ? Qt::SizeBDiagCursor
                    : handle % 4 == 1 ? Qt::SizeVerCursor
                                      : Qt::SizeHorCursor);
        else
            setCursor(bandEdgeAt(point) >= 0 ? Qt::SplitVCursor : Qt::ArrowCursor);
        return;
    }
    // Keeps a plain click from shifting anything; once passed, smaller distances count too, so an
    // object can be dragged back to its start.
    if (!m_dragChanged && (point - m_pressPoint).manhattanLength() < 3)
        return;
    if (!m_dragChanged) {
        // Sent once per drag, while the template is still unchanged, so a listener can keep the
        // old state.
        emit aboutToChange();
        m_dragChanged = true;
    }
    dragTo(point, !(event->modifiers() & Qt::AltModifier));
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent*)
{
    bool changedSomething = m_dragChanged;
    m_drag = Drag::None;
    m_dragChanged = false;
    if (changedSomething) {
        updateSize();
        emit changed();
    }
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    int band = -1;
    int object = -1;
    if (objectAt(event->position(), band, object)) {
        select(band, object);
        emit editRequested();
    }
}

void DesignerCanvas::dragTo(const QPointF& point, bool snap)
{
    // Measured from the press point and added to the saved start, so rounding does not pile up
    // from one move to the next.
    double dx = (point.x() - m_pressPoint.x()) / pixelsPerMm();
    double dy = (point.y() - m_pressPoint.y()) / pixelsPerMm();
    if (m_drag == Drag::BandHeight) {
        m_report.bands[m_band].height = qMax(0.0, snapped(m_startBandHeight + dy, snap));
        m_report.clampToPage();
        updateSize();
        update();
        return;
    }
    ReportObject* object = currentObject();
    if (!object)
        return;
    const ReportObject& start = m_startObject;
    // Lines may have zero width or height, as horizontal and vertical ones need.
    double minimum = object->kind == ObjectKind::Line ? 0 : kSmallestMm;
    if (m_drag == Drag::Move) {
        // The resulting position is snapped, not the distance: from 10.3, a move of 1 gives 11.3
        // and lands on 11.5.
        object->x = qMax(0.0, snapped(start.x + dx, snap));
        object->y = qMax(0.0, snapped(start.y + dy, snap));
    } else {
        double left = start.x;
        double top = start.y;
        double right = start.x + start.width;
        double bottom = start.y + start.height;
        // The opposite edge stays put and limits the moving one, so a box cannot turn inside out:
        // x 10, width 20, left edge dragged by 50 gives min(60, 29), a width of 1.
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            left = qMin(snapped(start.x + dx, snap), right - minimum);
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            right = qMax(snapped(right + dx, snap), left + minimum);
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            top = qMin(snapped(start.y + dy, snap), bottom - minimum);
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            bottom = qMax(snapped(bottom + dy, snap), top + minimum);
        object->x = qMax(0.0, left);
        object->y = qMax(0.0, top);
        // Sizes follow from the limited x and y, so the far edge holds: left -3 and right 20 give
        // x 0 and width 20.
        object->width = right - object->x;
        object->height = bottom - object->y;
    }
    m_report.clampToPage();
    update();
}

void DesignerCanvas::nudge(double dx, double dy, bool resize)
{
    ReportObject* object = currentObject();
    if (!object)
        return;
    // Each key press is an edit of its own, with both signals, and is sent even if the limits
    // below leave the object where it was.
    emit aboutToChange();
    double minimum = object->kind == ObjectKind::Line ? 0 : kSmallestMm;
    if (resize) {
        object->width = qMax(minimum, object->width + dx);
        object->height = qMax(minimum, object->height + dy);
    } else {
        object->x = qMax(0.0, object->x + dx);
        object->y = qMax(0.0, object->y + dy);
    }
    m_report.clampToPage();
    update();
    emit changed();
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    double step = event->modifiers() & Qt::ControlModifier ? 0.1 : kSnapMm;
    bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        nudge(-step, 0, resize);
        break;
    case Qt::Key_Right:
        nudge(step, 0, resize);
        break;
    case Qt::Key_Up:
        nudge(0, -step, resize);
        break;
    case Qt::Key_Down:
        nudge(0, step, resize);
        break;
    default:
        // Keys not used here go on to the base class, which leaves them for the parent widget.
        QWidget::keyPressEvent(event);
    }
}
