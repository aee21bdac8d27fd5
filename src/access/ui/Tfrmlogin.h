#pragma once

#include "access/ui/OperatorLoginDialog.h"

// The login at start-up.
class Tfrmlogin : public OperatorLoginDialog {
    Q_OBJECT
public:
    explicit Tfrmlogin(QWidget* parent = nullptr);
    // The login that signs in to the server as the operator himself, before the archive opens.
    explicit Tfrmlogin(ServerSignIn serverSignIn, QWidget* parent = nullptr);

protected:
    void signIn(const QString& name) override;
};
