#pragma once

#include <QWidget>
#include <vector>

class GridModel;
class QLabel;
class QTableView;

// The footer row under a grid: each column's footer text, aligned with the columns as they
// are resized, moved and scrolled. The texts are labels, so assistive technology (and any
// tool reading the window) finds the totals as it finds other texts.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QTableView* view, GridModel* model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Reads the footer texts again and places them under their columns.
    void refresh();
    // The text shown under a column (empty when none).
    QString cellText(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect cellRect(int column) const;
    void place();

    QTableView* m_view;
    GridModel* m_model;
    std::vector<QLabel*> m_cells; // by model column
};
