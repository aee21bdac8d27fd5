#include "privacy/FieldClasses.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "records/FieldCatalogue.h"
#include "subrecords/CertificateModule.h"
#include "subrecords/ContractModule.h"
#include "subrecords/InjuryModule.h"
#include "subrecords/LeaveModule.h"
#include "subrecords/PartyFeeModule.h"
#include "subrecords/PostModule.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/TrainingModule.h"

#include <stdexcept>

namespace {

std::optional<MaskPattern> maskFromCode(const QString& code)
{
    return code.isEmpty() ? std::nullopt : MaskPatterns::fromCode(code);
}

void addModule(std::vector<ClassifiableField>& fields, const SubrecordModule& module)
{
    const QString prefix = module.table + QLatin1Char('.');
    for (const ModuleColumn& column : module.columns) {
        if (!column.field.startsWith(prefix))
            continue;
        const QString name = column.field.mid(prefix.size());
        if (name.compare(QLatin1String("BID"), Qt::CaseInsensitive) == 0)
            continue;
        fields.push_back({ module.table, name, column.caption, maskFromCode(column.sensitiveMask) });
    }
}

std::vector<ClassifiableField> buildCatalogue()
{
    std::vector<ClassifiableField> fields;
    for (const FieldDef& field : FieldCatalogue::fields()) {
        if (field.kind == FieldKind::Photo || FieldCatalogue::isAlwaysShown(QLatin1String(field.column)))
            continue;
        fields.push_back({ QStringLiteral("baseinfo"), QLatin1String(field.column), QString::fromUtf8(field.caption),
            field.sensitiveMask ? MaskPatterns::fromCode(QLatin1String(field.sensitiveMask)) : std::nullopt });
    }
    for (const SubrecordModule* module : { &ContractModule::descriptor(), &LeaveModule::descriptor(),
             &SalaryModule::descriptor(), &PartyFeeModule::descriptor(), &CertificateModule::descriptor(),
             &TrainingModule::descriptor(), &PostModule::descriptor(), &InjuryModule::descriptor() })
        addModule(fields, *module);
    return fields;
}

} // namespace

const std::vector<ClassifiableField>& FieldClasses::catalogue()
{
    static const std::vector<ClassifiableField> fields = buildCatalogue();
    return fields;
}

const ClassifiableField* FieldClasses::find(const QString& table, const QString& column)
{
    for (const ClassifiableField& field : catalogue()) {
        if (field.table.compare(table, Qt::CaseInsensitive) == 0
            && field.column.compare(column, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

QString FieldClasses::key(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

FieldClasses FieldClasses::delivered()
{
    FieldClasses classes;
    for (const ClassifiableField& field : catalogue()) {
        if (field.delivered)
            classes.m_masks.insert(key(field.table, field.column), field.delivered);
    }
    return classes;
}

FieldClasses FieldClasses::load(Database& db)
{
    FieldClasses classes = delivered();
    Statement rows = db.prepare(QStringLiteral("select tbl, col, sensitive, mask from field_class"));
    while (rows.next()) {
        const ClassifiableField* field = find(rows.text(0), rows.text(1));
        if (!field)
            continue;
        std::optional<MaskPattern> mask;
        if (rows.integer(2) != 0)
            mask = MaskPatterns::fromCode(rows.text(3)).value_or(field->delivered.value_or(MaskPattern::Hidden));
        classes.m_masks.insert(key(field->table, field->column), mask);
    }
    return classes;
}

void FieldClasses::set(Database& db, const QString& table, const QString& column, std::optional<MaskPattern> mask)
{
    const ClassifiableField* field = find(table, column);
    if (!field)
        throw std::invalid_argument("not a classifiable field");
    ChangeScope scope(db, ChangeKind::FieldClasses);
    Transaction transaction(db);
    db.execute(QStringLiteral("delete from field_class where tbl=? and col=?"), { field->table, field->column });
    db.execute(QStringLiteral("insert into field_class (tbl, col, sensitive, mask) values (?, ?, ?, ?)"),
        { field->table, field->column, mask ? 1 : 0, mask ? MaskPatterns::code(*mask) : QString() });
    transaction.commit();
}

std::optional<MaskPattern> FieldClasses::maskOf(const QString& table, const QString& column) const
{
    return m_masks.value(key(table, column), std::nullopt);
}

bool FieldClasses::isSensitive(const QString& table, const QString& column) const
{
    return maskOf(table, column).has_value();
}
