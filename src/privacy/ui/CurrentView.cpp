#include "privacy/ui/CurrentView.h"

#include "app/AppContext.h"

SensitiveView currentSensitiveView()
{
    return SensitiveView::load(app().db(), app().session().CurrentOperator);
}
