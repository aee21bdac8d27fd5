#pragma once

#include "grid/GridColumn.h"
#include "privacy/FieldClasses.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Database;
class ReportData;
class RevealedValues;

// What one operator may see of the sensitive fields, read fresh for each command. On screen
// every sensitive value is masked until an operator with the right 查看敏感信息 reveals it
// (recorded, see SensitiveReveal); prints, exports and searches mask it only for an operator
// without that right.
class SensitiveView {
public:
    static inline const QString kRight = QStringLiteral("chakanmingan");

    SensitiveView(FieldClasses classes, bool mayReveal);
    // Throws DbError.
    static SensitiveView load(
        Database& db, const QString& operatorName, const std::vector<ClassifiableField>& catalogue);

    bool mayReveal() const;
    const FieldClasses& classes() const;

    // A field "table.column", or a bare column of defaultTable.
    static std::pair<QString, QString> split(const QString& field, const QString& defaultTable);

    std::optional<MaskPattern> screenMask(const QString& table, const QString& column) const;
    std::optional<MaskPattern> outputMask(const QString& table, const QString& column) const;
    QVariant forScreen(const QString& table, const QString& column, const QVariant& value) const;
    QVariant forOutput(const QString& table, const QString& column, const QVariant& value) const;
    // Whether a print or export of these fields leaves any value masked.
    bool masksOutput(const QStringList& fields, const QString& defaultTable) const;

    // Gives every sensitive column its mask; values of `revealed` show in full on screen.
    void maskColumns(std::vector<GridColumn>& columns, const QString& defaultTable,
        std::shared_ptr<const RevealedValues> revealed = {}) const;
    // Masks the report's columns (named as the table's columns) for output.
    void maskReport(ReportData& data, const QString& table) const;

    // The sensitive fields among these that a search on them needs the right for.
    QStringList refusedSearch(const QStringList& fields, const QString& defaultTable) const;
    static inline const QString kSearchRefused = QStringLiteral("对不起，按敏感信息查询需要“查看敏感信息”的权限！");

private:
    FieldClasses m_classes;
    bool m_mayReveal = false;
};
