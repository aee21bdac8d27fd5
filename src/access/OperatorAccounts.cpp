/*
 * Keeps the rows of `operator` and the server logins in step by changing both inside one
 * transaction. OperatorLogins::apply decides which side answers a password check and whether a
 * hash is stored at all. checkAdd and checkRemove only return a reason and change nothing; add and
 * remove do not call them, so a caller has to run the check first.
 */
#include "access/OperatorAccounts.h"

#include "access/PasswordHash.h"
#include "base/TextRules.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/OperatorLogins.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

namespace {

// Where the server checks the passwords, the archive keeps no hash of them for others to read.
QVariant storedHash(Database& db, const QString& password)
{
    if (OperatorLogins::apply(db))
        return QVariant();
    return PasswordHash::hash(password);
}

} // namespace

const QString& OperatorAccounts::administrator()
{
    static const QString kAdministrator = QStringLiteral("管理员");
    return kAdministrator;
}

bool OperatorAccounts::isAdministrator(const QString& name)
{
    // The name alone marks the administrator; blanks around it do not hide him.
    return name.trimmed() == administrator();
}

QStringList OperatorAccounts::names(Database& db)
{
    QStringList names;
    Statement list = db.prepare(QStringLiteral("select username from operator order by id"));
    while (list.next())
        names << list.text(0);
    return names;
}

bool OperatorAccounts::exists(Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("select count(*) from operator where username=?"), { name }).toInt() > 0;
}

bool OperatorAccounts::passwordFits(Database& db, const QString& name, const QString& password)
{
    if (OperatorLogins::apply(db))
        return OperatorLogins::passwordFits(db, name, password);
    QVariant stored = db.scalar(QStringLiteral("select userpass from operator where username=?"), { name });
    // An unknown operator or a row without a hash ends here, so no password fits it.
    if (!stored.isValid() || stored.isNull())
        return false;
    return PasswordHash::verify(stored.toString(), password);
}

OperatorAccounts::AddProblem OperatorAccounts::checkAdd(Database& db, const QString& name, const QString& password)
{
    QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return AddProblem::NameEmpty;
    if (containsQuote(trimmed))
        return AddProblem::NameHasQuote;
    if (password.trimmed().isEmpty())
        return AddProblem::PasswordEmpty;
    // The name is looked up last, after the checks that need no database, and trimmed just as add
    // stores it: " abc" collides with an existing "abc".
    if (exists(db, trimmed))
        return AddProblem::NameTaken;
    return AddProblem::None;
}

OperatorAccounts::RemoveProblem OperatorAccounts::checkRemove(const QString& name, const QString& currentOperator)
{
    // Tested first, so an administrator who tries to delete himself is told CurrentOperator, not
    // Administrator.
    if (name == currentOperator)
        return RemoveProblem::CurrentOperator;
    if (isAdministrator(name))
        return RemoveProblem::Administrator;
    return RemoveProblem::None;
}

// The row and, on a server where operators sign in as themselves, his login role change in
// one transaction: neither is left without the other.
void OperatorAccounts::add(Database& db, const QString& name, const QString& password)
{
    Transaction transaction(db);
    {
        // The inner block ends this scope before the login is touched, so only the insert runs
        // inside it.
        ChangeScope changeScope(db, ChangeKind::Operators);
        db.execute(QStringLiteral("insert into operator (username, userpass) values (?, ?)"),
            { name.trimmed(), storedHash(db, password) });
    }
    OperatorLogins::setPassword(db, name, password);
    // Committed last: an exception from the insert or from the login change leaves the method
    // before this line.
    transaction.commit();
}

void OperatorAccounts::remove(Database& db, const QString& name)
{
    Transaction transaction(db);
    {
        ChangeScope changeScope(db, ChangeKind::Operators);
        db.execute(QStringLiteral("delete from operator where username=?"), { name });
    }
    OperatorLogins::remove(db, name);
    transaction.commit();
}

void OperatorAccounts::setPassword(Database& db, const QString& name, const QString& password)
{
    Transaction transaction(db);
    {
        ChangeScope changeScope(db, ChangeKind::Password);
        int changed = db.execute(
            QStringLiteral("update operator set userpass=? where username=?"), { storedHash(db, password), name });
        // No row matched the name. Throwing here also keeps the login step below from running for
        // an operator who has no row.
        if (changed == 0)
            throw DbError(QStringLiteral("没有找到操作员“%1”。").arg(name));
    }
    OperatorLogins::setPassword(db, name, password);
    transaction.commit();
}
