#pragma once

#include <QPixmap>
#include <QWidget>

// The picture behind the grid, stretched over the whole area.
class BackgroundPicture : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundPicture(QWidget* parent = nullptr);

    // Loads a JPEG file; gives the Chinese reason when it cannot.
    QString load(const QString& file);
    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
