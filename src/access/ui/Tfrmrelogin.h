#pragma once

#include "access/ui/OperatorLoginDialog.h"

// Hands the running program to another operator; cancelling keeps the current one.
class Tfrmrelogin : public OperatorLoginDialog {
    Q_OBJECT
public:
    explicit Tfrmrelogin(QWidget* parent = nullptr);
};
