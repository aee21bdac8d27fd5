#pragma once

#include "report/ReportTemplate.h"

#include <QWidget>

// The page of a template as the designer shows it: the bands one below the other, each
// under a strip with its name, and their objects drawn as they print. Objects are selected
// with the mouse, moved by dragging or with the arrow keys, resized by their handles or
// with Shift and the arrow keys; a band's lower edge drags its height.
class DesignerCanvas : public QWidget {
    Q_OBJECT

public:
    explicit DesignerCanvas(ReportTemplate& report, QWidget* parent = nullptr);

    void setZoom(double zoom);
    double zoom() const;
    double pixelsPerMm() const;

    int selectedBand() const;
    int selectedObject() const; // -1 when a band (or nothing) is selected
    ReportObject* currentObject();
    void select(int band, int object);
    // After the template changed elsewhere (property panel, undo).
    void refresh();

    // Where a band's area starts, in widget pixels; tests and the window place objects by it.
    QPointF bandOrigin(int band) const;
    QRectF objectRect(int band, int object) const;

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void aboutToChange(); // before an edit, so that it can be undone
    void changed();
    void editRequested(); // double click on an object: edit its text

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };

    double pageWidthMm() const;
    double contentWidthMm() const;
    void paintBand(QPainter& painter, int band);
    void paintSelection(QPainter& painter);
    int handleAt(const QPointF& point) const;
    int bandEdgeAt(const QPointF& point) const;
    bool objectAt(const QPointF& point, int& band, int& object) const;
    int bandAt(const QPointF& point) const;
    void dragTo(const QPointF& point, bool snap);
    void nudge(double dx, double dy, bool resize);
    void updateSize();
    QString shownText(const ReportObject& object) const;

    ReportTemplate& m_report;
    double m_zoom = 1.0;
    int m_band = -1;
    int m_object = -1;
    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPointF m_pressPoint;
    ReportObject m_startObject;
    double m_startBandHeight = 0;
    bool m_dragChanged = false;
};
