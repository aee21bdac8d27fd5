#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// The dashed cutting frame over the still picture. It is dragged with the left mouse button
// and always stays within the area it is given (the picture as shown).
class CropFrame : public QWidget {
    Q_OBJECT
public:
    explicit CropFrame(QWidget* parent);

    void setBounds(const QRect& bounds);
    // Moves the frame's top-left corner to point, kept within the bounds.
    void moveWithin(const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect m_bounds;
    QPoint m_grip;
    bool m_dragging = false;
};
