/*
 * Declares the dialog that lists the field names for renaming or resetting.
 */
#pragma once

#include "main/CaptionSettings.h"

#include <QDialog>
#include <vector>

class QTableWidget;

// The custom field names (自定义项目名称).
class Tfrmzdsz : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmzdsz(QWidget* parent = nullptr);

    void editCurrent();
    void restoreDefaults();

private:
    void load();

    QTableWidget* m_grid;
    // Same order as the grid's rows; load() refreshes both together.
    std::vector<CaptionSettings::Row> m_rows;
};
