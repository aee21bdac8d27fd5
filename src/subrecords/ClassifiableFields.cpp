/*
 * Flattens the staff catalogue and eight module descriptors into a single list of table, column,
 * caption and optional mask. buildCatalogue() takes the staff fields first and then runs
 * addModule() over each descriptor; all() keeps the result, so this work is done just once.
 */
#include "subrecords/ClassifiableFields.h"

#include "base/FieldCatalogue.h"
#include "subrecords/CertificateModule.h"
#include "subrecords/ContractModule.h"
#include "subrecords/InjuryModule.h"
#include "subrecords/LeaveModule.h"
#include "subrecords/PartyFeeModule.h"
#include "subrecords/PostModule.h"
#include "subrecords/SalaryModule.h"
#include "subrecords/SubrecordModule.h"
#include "subrecords/TrainingModule.h"

namespace {

std::optional<MaskPattern> maskFromCode(const QString& code)
{
    return code.isEmpty() ? std::nullopt : MaskPatterns::fromCode(code);
}

// Keeps only the columns of the module's own table and cuts the table name off: for ldht,
// "ldht.Cizhi" becomes "Cizhi", while "baseinfo.Name" is passed over and so is not repeated for
// each module.
void addModule(std::vector<ClassifiableField>& fields, const SubrecordModule& module)
{
    const QString prefix = module.table + QLatin1Char('.');
    for (const ModuleColumn& column : module.columns) {
        if (!column.field.startsWith(prefix))
            continue;
        const QString name = column.field.mid(prefix.size());
        // The employee number is in every linked table and is not offered for classing, however
        // its letters are cased.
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
    // The order here is the order in the list, and a module not named here adds nothing to it.
    for (const SubrecordModule* module : { &ContractModule::descriptor(), &LeaveModule::descriptor(),
             &SalaryModule::descriptor(), &PartyFeeModule::descriptor(), &CertificateModule::descriptor(),
             &TrainingModule::descriptor(), &PostModule::descriptor(), &InjuryModule::descriptor() })
        addModule(fields, *module);
    return fields;
}

} // namespace

namespace ClassifiableFields {

const std::vector<ClassifiableField>& all()
{
    static const std::vector<ClassifiableField> fields = buildCatalogue();
    return fields;
}

} // namespace ClassifiableFields
