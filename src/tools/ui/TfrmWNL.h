#pragma once

#include <QDialog>

class TLssCalendar;

// The perpetual calendar: one month view over the whole window.
class TfrmWNL : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWNL(QWidget* parent = nullptr);

    TLssCalendar* calendar() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setFontSizes();

    TLssCalendar* m_calendar;
};
