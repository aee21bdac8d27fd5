#pragma once

#include <QDateEdit>

class QLineEdit;

// A date picker whose text is covered by a read-only field showing the picked date as month
// and day ("3 月5 日"): birthdays count by month and day only. The drop-down calendar stays
// reachable beside the cover.
class MonthDayPicker : public QDateEdit {
    Q_OBJECT
public:
    MonthDayPicker(const QString& name, const QString& coverName, QWidget* parent = nullptr);

    QLineEdit* cover() const;
    // Writes the picked date into the cover.
    void updateCover();

    static QString monthDayText(const QDate& date);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_cover;
};
