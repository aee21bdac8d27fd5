#pragma once

#include <QWidget>

class GridModel;
class QTableView;

// The footer row under a grid: each column's footer text, aligned with the columns as they
// are resized, moved and scrolled.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QTableView* view, GridModel* model, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
    GridModel* m_model;
};
