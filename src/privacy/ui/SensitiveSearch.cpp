/*
 * Lets a search go ahead only when the current view refuses none of its fields; a database error
 * during that check also stops the search.
 */
#include "privacy/ui/SensitiveSearch.h"

#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "privacy/ui/CurrentView.h"

bool allowSensitiveSearch(QWidget* parent, const QStringList& fields, const QString& defaultTable)
{
    try {
        if (currentSensitiveView().refusedSearch(fields, defaultTable).isEmpty())
            return true;
        Messages::information(parent, SensitiveView::kSearchRefused);
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
    return false;
}
