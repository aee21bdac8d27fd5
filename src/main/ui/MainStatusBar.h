#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

// The seven panels of the main window's status bar; panel 5 is the clock.
class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget* parent = nullptr);

    void setPanel(int panel, const QString& text);
    QString panelText(int panel) const;

    void showOperator(const QString& name);
    void showHeadCount(int count);
    void showToday(const QDate& today);
    // Which archive is open: always in view, at the right end.
    void showArchive(const QString& text, const QString& detail);
    void tick();

private:
    std::vector<QLabel*> m_panels;
    QLabel* m_archive;
    QTimer* m_clock;
};
