/*
 * Start-up form of OperatorLoginDialog: its signIn adds LoginOK to the session, and is not run
 * when a ServerSignIn checks the password.
 */
#include "access/ui/Tfrmlogin.h"

#include "settings/AppContext.h"

Tfrmlogin::Tfrmlogin(QWidget* parent)
    : OperatorLoginDialog(QStringLiteral("Tfrmlogin"), QStringLiteral("登陆"), parent)
{
}

Tfrmlogin::Tfrmlogin(ServerSignIn serverSignIn, QWidget* parent)
    : OperatorLoginDialog(QStringLiteral("Tfrmlogin"), QStringLiteral("登陆"), std::move(serverSignIn), parent)
{
}

void Tfrmlogin::signIn(const QString& name)
{
    OperatorLoginDialog::signIn(name);
    app().session().LoginOK = true;
}
