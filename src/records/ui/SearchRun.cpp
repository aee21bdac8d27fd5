/*
 * Runs a search for a search window and creates the controls such windows use. The searched
 * columns must first pass allowSensitiveSearch; a refusal leaves the session and the list
 * untouched.
 */
#include "records/ui/SearchRun.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/DateLineEdit.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "privacy/ui/SensitiveSearch.h"
#include "records/ui/MainList.h"
#include "settings/AppContext.h"

#include <QPushButton>

namespace SearchRun {

bool show(QWidget* window, MainList& list, const std::vector<SearchCriterion>& criteria, SearchMode mode)
{
    QStringList fields;
    for (const SearchCriterion& criterion : criteria)
        fields << criterion.column;
    if (!allowSensitiveSearch(window, fields, QStringLiteral("baseinfo")))
        return false;
    StaffFilter filter = StaffSearch::filter(criteria, mode);
    // The condition is kept in the session as well, apart from the filter that loads the list.
    app().session().SearchCondition = filter.condition;
    try {
        // The busy cursor lives inside the try block, so it is gone before the error box opens.
        BusyCursor busy;
        list.showStaff(filter);
    } catch (const DbError& error) {
        Messages::error(window, error.message());
        return false;
    }
    list.updateHeadCount();
    return true;
}

DateLineEdit* dateEdit(QWidget* parent, const QString& name)
{
    auto* edit = new DateLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace SearchRun
