/*
 * Declares a login dialog that overrides only the sign-in step and inherits the rest.
 */
#pragma once

#include "access/ui/OperatorLoginDialog.h"

// The login at start-up.
class Tfrmlogin : public OperatorLoginDialog {
    Q_OBJECT
public:
    explicit Tfrmlogin(QWidget* parent = nullptr);

protected:
    void signIn(const QString& name) override;
};
