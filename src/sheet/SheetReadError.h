#pragma once

#include <QString>
#include <stdexcept>

// The one kind of error the spreadsheet readers raise. Its text is Chinese and meant for the
// user as it stands; the named constructors keep every wording in one place.
class SheetReadError : public std::runtime_error {
public:
    explicit SheetReadError(const QString& message);

    QString message() const;

    static SheetReadError unsupportedType();
    static SheetReadError notFound(const QString& path);
    static SheetReadError unreadable(const QString& path);
    static SheetReadError notXlsx(const QString& path);
    static SheetReadError xlsInsteadOfXlsx(const QString& path);
    static SheetReadError notXls(const QString& path);
    static SheetReadError xlsxInsteadOfXls(const QString& path);
    static SheetReadError encrypted(const QString& path);
    static SheetReadError damaged(const QString& path, const QString& reason);
    static SheetReadError tooLarge(const QString& path);
    static SheetReadError tooManyRows(int limit);
    static SheetReadError tooManyColumns(int limit);
    static SheetReadError tooManyCells();
    static SheetReadError readerMissing();

private:
    QString m_message;
};
