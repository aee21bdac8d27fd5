#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// Which columns the main grid shows (takes effect at the next login).
class Tfrmgridviewset : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmgridviewset(QWidget* parent = nullptr);

    void hideSelected();
    void showTicked();
    void setAllTicked(bool ticked);
    void save();

private:
    void load();
    static QStringList fieldsOf(const QListWidget* list);

    QListWidget* m_shown;
    QListWidget* m_hidden;
};
