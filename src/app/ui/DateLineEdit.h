#pragma once

#include <QLineEdit>

class QCalendarWidget;

// The date input of the entry windows: a line edit that takes what a clerk types as a whole
// (the caller checks it on leaving) with a calendar that drops down from its button.
class DateLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateLineEdit(QWidget* parent = nullptr);

    void showCalendar();

private:
    QCalendarWidget* m_calendar = nullptr;
};
