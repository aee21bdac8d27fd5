/*
 * Turns hasRight into a plain yes or no for a click: a DbError stops here, and one message
 * precedes each false.
 */
#include "access/ui/RequireRight.h"

#include "access/Rights.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

bool requireRight(QWidget* parent, const QString& right)
{
    try {
        if (hasRight(right))
            return true;
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
        return false;
    }
    Messages::information(parent, kNoRightMessage);
    return false;
}
