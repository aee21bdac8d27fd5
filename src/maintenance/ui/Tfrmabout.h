#pragma once

#include <QDialog>

// "关于...": the product name and version.
class Tfrmabout : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget* parent = nullptr);
};
