#pragma once

#include "db/ArchiveServices.h"
#include "db/ChangeCapture.h"
#include "db/DbError.h"

#include <QStringList>
#include <memory>
#include <optional>

class Database;
class Dialect;
class PageObjects;
class PgConnection;

// What one engine does for the rest of the data layer besides running statements: the
// archive services, the change capture, the notices, the writer's lock and the derived
// structures. Only src/db sees this; one object per connection, made where it opens.
class EngineServices : public ArchiveServices {
public:
    virtual const Dialect& dialect() const = 0;
    virtual bool isLocalFile() const = 0;
    // Whether the history is written by the connection's own per-row triggers, which the
    // program may pause to write a batch of entries in one pass itself (the file); a server's
    // triggers record every write whoever makes it.
    virtual bool capturesRowByRow() const = 0;
    // Gives back the memory the engine keeps for pages already read (a long list read to its
    // end); nothing to give on a server.
    virtual void releaseCache() = 0;
    // Whether the engine has login roles of its own (operators signing in to a server).
    virtual bool hasLoginRoles() const = 0;
    // Where the personnel file's sealed pages live: a folder beside the file, a table on the
    // server; and what that table needs made (nothing on the file).
    virtual std::unique_ptr<PageObjects> pageObjects() = 0;
    virtual QString pageObjectsSchema() const = 0;

    // Before each statement of the connection, and when it closes.
    virtual void beforeStatement(const QString& sql) = 0;
    virtual void closing() = 0;
    // After the statement that began a write transaction: takes the writer's lock where the
    // beginning did not.
    virtual void writeBegun() = 0;

    // The change capture: installed, looked up, and one entry that starts a new segment.
    virtual void installCapture(ChangeCapture::Options options) = 0;
    virtual ChangeCapture* capture() = 0;
    virtual void startSegment(const QString& kind, const QString& fields, const QString& previousHash) = 0;

    // The connection that announces other programs' changes; nullptr where none are.
    virtual PgConnection* noticeSource() = 0;
    virtual void ensureNoticeTriggers() = 0;

    // The script that makes the derived counting structures, and the triggers it makes.
    virtual QString derivedScriptName() const = 0;
    virtual QStringList derivedTriggers() const = 0;
    // Makes the trigger that raises a table's row version.
    virtual void createRowVersionTrigger(const QString& table) = 0;

    // Whether the program's account may change the archive's structure itself; where it may
    // not, a failed upgrade is reported as refused (found: the archive's structure version).
    virtual bool ownsSchema() const = 0;
    virtual std::optional<DbError> upgradeRefusal(int found, int needed, const DbError& error) const = 0;
};
