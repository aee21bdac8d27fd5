#pragma once

// Two clerks on one archive in one test: a second program connection, and a form driven as a
// clerk drives it.
#include "db/Database.h"
#include "settings/AppContext.h"
#include "support/ChildControl.h"
#include "support/StaffRow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace secondclerk {

// A second program on the same archive.
inline std::unique_ptr<Database> secondClerk()
{
    Database& db = app().db();
    if (!db.isLocalFile())
        return Database::openServer(db.server());
    return Database::open(app().folder().databaseFile(), app().settings().databaseKey);
}

inline qint64 addPerson(Database& db, const QString& number, const QString& name)
{
    return StaffRow(number, name).set("sflz", 0).set("gl", 3).set("bdwgl", 2).addTo(db);
}

inline QString cell(Database& db, const QString& column, qint64 id)
{
    return db.scalar(QStringLiteral("select %1 from baseinfo where id=?").arg(column), { id }).toString();
}

// Replaces a field's text as a clerk does: select all, type.
inline void typeInto(QWidget& window, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(window, name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text) {
        // Characters beyond ASCII arrive as typed text, as from an input method.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void clickOn(QWidget& window, const char* name)
{
    auto* button = child<QAbstractButton>(window, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

inline QString fieldText(QWidget& window, const char* name)
{
    return child<QLineEdit>(window, name)->text();
}

} // namespace secondclerk
