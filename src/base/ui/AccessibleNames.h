#pragma once

#include <QString>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

// Names for assistive technology where Qt finds none by itself. Qt names a field from a label
// whose buddy it is only when both share one parent, a button from its text, and a table or
// tree not at all; a screen reader then says just "button" or "table".
namespace AccessibleNames {

// A button that works on one field (a date field's calendar button, a "…" picker): its name is
// the field's caption followed by what it does ("出生日期 选择日期", "编号 查询"), set by apply();
// until then, and for a field without caption, what it does alone.
void setCompanion(QAbstractButton* button, QWidget* field, const QString& action);

// A list's table or tree, named after what it lists: subject "劳动合同" gives "劳动合同列表".
void nameList(QAbstractItemView* view, const QString& subject);

// What a window titled so lists: "劳动合同管理" lists "劳动合同".
QString subjectOf(const QString& title);

// A label's text as a name: without accelerator marks, blanks and a trailing colon
// ("编    号：" gives "编号").
QString fromCaption(const QString& text);

// Names the controls in `root` (a window or a part of one) from the captions shown now, custom
// captions included: a field whose label lies in another container takes the label's text, a
// companion button its field's caption, a table or tree still without name the window's
// title. Names set explicitly stay. Every modal window gets this before it shows
// (DialogRunner); a window that shows itself calls it, and so does a part that changes its
// captions while open.
void apply(QWidget* root);

} // namespace AccessibleNames
