#pragma once

#include <QFrame>
#include <QImage>

// Shows a picture centred and scaled to fit, keeping its proportions; shows a caption while
// it holds none.
class PhotoBox : public QFrame {
    Q_OBJECT
public:
    explicit PhotoBox(const QString& emptyText, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const;
    bool hasImage() const;
    // Where the picture is drawn inside the box.
    QRect pictureRect() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_emptyText;
    QImage m_image;
};
