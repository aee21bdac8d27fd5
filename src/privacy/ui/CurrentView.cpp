/*
 * Builds the view from the session's operator, the database and the full catalogue.
 */
#include "privacy/ui/CurrentView.h"
#include "subrecords/ClassifiableFields.h"

#include "settings/AppContext.h"

SensitiveView currentSensitiveView()
{
    return SensitiveView::load(app().db(), app().session().CurrentOperator, ClassifiableFields::all());
}
