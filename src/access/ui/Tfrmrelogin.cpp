/*
 * Supplies only a different object name and title to the shared login dialog.
 */
#include "access/ui/Tfrmrelogin.h"

Tfrmrelogin::Tfrmrelogin(QWidget* parent)
    : OperatorLoginDialog(QStringLiteral("Tfrmrelogin"), QStringLiteral("操作员重新登陆"), parent)
{
}
