#pragma once

#include "changes/RowsUnderNumber.h"

#include <QDialog>

class QTableWidget;

// Asked when a returning employee gets a new number: the rows under the old number, those
// dated on or before the resignation ticked, so the clerk confirms which of them are his and
// go along to the new number.
class Tfrmfuzhi_move : public QDialog {
    Q_OBJECT
public:
    Tfrmfuzhi_move(
        std::vector<RowUnderNumber> rows, const QString& oldBid, const QString& newBid, QWidget* parent = nullptr);

    QTableWidget* table() const;
    // The ticked rows as (table, id).
    QList<std::pair<QString, qint64>> ticked() const;

private:
    std::vector<RowUnderNumber> m_rows;
    QTableWidget* m_table;
};
