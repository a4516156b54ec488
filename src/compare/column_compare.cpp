#include "compare/column_compare.h"

#include "compare/name_pairing.h"
#include "compare/property_compare.h"
#include "compare/sub_item_rollup.h"
#include "foundation/app_options.h"
#include "model/model_text.h"
#include "model/name_compare.h"
#include "model/sql_table.h"
#include "model/type_text.h"

#include <vector>

namespace kestrum {

namespace {

QString quotedDefault(const TQFSQLField &field)
{
    return QLatin1Char('\'') + field.DefaultValue() + QLatin1Char('\'');
}

// The default name as it takes part in the comparison: with IdentifyUnnamedDefaultNames on, a
// name the server made up counts as no name, so an unnamed default matches any server name.
QString comparableDefaultName(const QString &name, const TAppOptions &options)
{
    if (options.IdentifyUnnamedDefaultNames && IsSystemDefaultName(name))
        return QString();
    return name;
}

void compareDefaults(const TQFSQLField &a, const TQFSQLField &b, const TAppOptions &options,
                     TItemEqualStatus &status, QString &description)
{
    const QString source = SourceSideText();
    const QString target = TargetSideText();
    if (!SameDefaultValue(a, b)) {
        status = TItemEqualStatus::Equivalent;
        AppendDescriptionLine(description, QStringLiteral("Default value is \"%1\" in %2 and \"%3\" in %4")
                                               .arg(quotedDefault(a), source, quotedDefault(b), target));
        return;
    }
    if (comparableDefaultName(a.DefaultName(), options) == comparableDefaultName(b.DefaultName(), options))
        return;
    status = TItemEqualStatus::Equivalent;
    if (!a.DefaultName().isEmpty() && !b.DefaultName().isEmpty()) {
        AppendDescriptionLine(description, QStringLiteral("Default values are defined as constraints but are named "
                                                          "differently (\"%1\" in script1, \"%2\" in script2)")
                                               .arg(a.DefaultName(), b.DefaultName()));
    } else {
        const bool sourceNamed = !a.DefaultName().isEmpty();
        AppendDescriptionLine(description,
                              QStringLiteral("Default values are the same but %1 is defined as a default constraint \"%2\"")
                                  .arg(sourceNamed ? source : target, sourceNamed ? a.DefaultName() : b.DefaultName()));
    }
}

void compareTypes(const TQFSQLField &a, const TQFSQLField &b, TItemEqualStatus &status, QString &description)
{
    const QString source = SourceSideText();
    const QString target = TargetSideText();
    const TSQLFieldType codeA = a.TypeCode;
    const TSQLFieldType codeB = b.TypeCode;
    if (codeA == codeB && codeA != TSQLFieldType::ftUnknown) {
        const QString textA = TypeText(a);
        const QString textB = TypeText(b);
        if (textA != textB) {
            // Two spellings of one type (a synonym such as DOUBLE PRECISION for FLOAT).
            if (status == TItemEqualStatus::Equal)
                status = TItemEqualStatus::TypeEquivalent;
            AppendDescriptionLine(description, QStringLiteral("Both field types evaluate to %1, field type in %2 is "
                                                              "\"%3\", field type in %4 is \"%5\"")
                                                   .arg(TypeDisplayName(codeA).toUpper(), source, textA.toUpper(),
                                                        target, textB.toUpper()));
        } else if (codeA == TSQLFieldType::ftXml
                   && (a.IsXmlDocument != b.IsXmlDocument || a.XmlSchemaCollection() != b.XmlSchemaCollection())) {
            if (status == TItemEqualStatus::Equal)
                status = TItemEqualStatus::TypeDiffers;
            AppendDescriptionLine(
                description,
                QStringLiteral("Both field types are XML types, either xml types differ or xml schema collections differ"));
        }
        return;
    }
    if (codeA == codeB) { // both user-defined types; the type owner plays no part
        if (TypeText(a) != TypeText(b)) {
            status = TItemEqualStatus::TypeDiffers;
            AppendDescriptionLine(description, QStringLiteral("Fields are both UDTs but field type in %1 is \"%2\" and "
                                                              "field type in %3 is \"%4\"")
                                                   .arg(source, TypeText(a), target, TypeText(b)));
        }
        return;
    }
    const QString message = QStringLiteral("Field type in %1 is \"%2\", field type in %3 is \"%4\"")
                                .arg(source, TypeDisplayName(codeA), target, TypeDisplayName(codeB));
    if (IsUnicodeEquivalent(codeA, codeB)) {
        // An 8-bit type against its Unicode form: this line alone tells the story.
        status = TItemEqualStatus::UnicodeDiffers;
        description = message + QLatin1Char('.');
    } else {
        status = TItemEqualStatus::TypeDiffers;
        AppendDescriptionLine(description, message);
    }
}

void compareComputed(const TQFSQLField &a, const TQFSQLField &b, const TAppOptions &options,
                     TItemEqualStatus &status, QString &description)
{
    if (a.IsComputed != b.IsComputed) {
        status = TItemEqualStatus::TypeDiffers;
        AppendDescriptionLine(description, QStringLiteral("One column is computed the other not"));
        return;
    }
    bool sameText;
    if (options.IgnoreComputedTextParenDiffs) {
        // Lower-cased as wide text: letters outside the 8-bit code page keep their identity.
        sameText = a.ComputedDefinition().NormalizedText.toLower() == b.ComputedDefinition().NormalizedText.toLower();
    } else {
        sameText = a.ComputedDefinition().Text == b.ComputedDefinition().Text;
    }
    if (!sameText) {
        status = TItemEqualStatus::TypeDiffers;
        AppendDescriptionLine(description, QStringLiteral("Computed column text differs"));
    } else if (a.IsPersisted != b.IsPersisted) {
        status = TItemEqualStatus::TypeDiffers;
        AppendDescriptionLine(description, QStringLiteral("Computed persisted status differs"));
    }
}

// IDENTITY without a seed and an increment starts at 1 and counts by 1.
QString identityPart(const QString &written)
{
    const QString value = TrimText(written);
    return value.isEmpty() ? QStringLiteral("1") : value;
}

// New rows of an identity column with another seed or increment get other values.
void compareIdentityValues(const TQFSQLField &a, const TQFSQLField &b, const TAppOptions &options,
                           TItemEqualStatus &status, QString &description)
{
    if (!a.IsIdentity || !b.IsIdentity || options.IgnoreIdentitySeedAndIncrement)
        return;
    const QString seedA = identityPart(a.IdentitySeed());
    const QString seedB = identityPart(b.IdentitySeed());
    const QString stepA = identityPart(a.IdentityIncrement());
    const QString stepB = identityPart(b.IdentityIncrement());
    if (seedA == seedB && stepA == stepB)
        return;
    RaiseStatus(status, TItemEqualStatus::Different);
    AppendDescriptionLine(description, QStringLiteral("Identity seed and increment are (%1,%2) in %3 and (%4,%5) in %6")
                                           .arg(seedA, stepA, SourceSideText(), seedB, stepB, TargetSideText()));
}

// The collation a column sorts and compares by: its own, or its database's when it states
// none (empty when the script does not say which that is).
// COLLATE DATABASE_DEFAULT states the database's collation in so many words.
bool statesCollation(const TQFSQLField &field)
{
    return !field.Collation().isEmpty() && !SameText(field.Collation(), QLatin1String("DATABASE_DEFAULT"));
}

QString effectiveCollation(const TQFSQLField &field, const QString &databaseDefault)
{
    return statesCollation(field) ? field.Collation() : databaseDefault;
}

QString collationText(const TQFSQLField &field, const QString &effective)
{
    if (statesCollation(field))
        return field.Collation();
    return effective.isEmpty() ? QStringLiteral("(database default)")
                               : effective + QStringLiteral(" (database default)");
}

// A case-sensitive collation against a case-insensitive one changes what the application sees.
void compareCollations(const TQFSQLField &a, const TQFSQLField &b, const TCompareContext &context,
                       TItemEqualStatus &status, QString &description)
{
    if (context.Options.IgnoreColumnCollations || (!statesCollation(a) && !statesCollation(b)))
        return;
    const QString effectiveA = effectiveCollation(a, context.SourceDefaultCollation);
    const QString effectiveB = effectiveCollation(b, context.TargetDefaultCollation);
    // Unknown on one side (no COLLATE, and the script does not say its database's): a stated
    // collation counts as different.
    if (!effectiveA.isEmpty() && !effectiveB.isEmpty() && SameText(effectiveA, effectiveB))
        return;
    RaiseStatus(status, TItemEqualStatus::Different);
    AppendDescriptionLine(description, QStringLiteral("Field collation is \"%1\" in %2 and \"%3\" in %4")
                                           .arg(collationText(a, effectiveA), SourceSideText(),
                                                collationText(b, effectiveB), TargetSideText()));
}

TCompareSubItem fieldRecord(const QString &name, TItemEqualStatus status, const QString &description)
{
    TCompareSubItem record;
    record.SubKind = TCompareSubKind::ColumnOrParameter;
    record.NodeKind = TCompareNodeKind::SubNode;
    record.NodeType = TCompareNodeType::Field;
    record.ItemName = name;
    record.Status = status;
    record.Description = description;
    return record;
}

} // namespace

bool SameDefaultValue(const TQFSQLField &a, const TQFSQLField &b)
{
    if (!a.HasDefaultValue() || !b.HasDefaultValue())
        return a.HasDefaultValue() == b.HasDefaultValue();
    return a.DefaultValue() == b.DefaultValue();
}

TItemEqualStatus CompareFields(const TQFSQLField &a, const TQFSQLField &b, const TCompareContext &context,
                               QString &description)
{
    const TAppOptions &options = context.Options;
    using S = TItemEqualStatus;
    const QString source = SourceSideText();
    const QString target = TargetSideText();
    S status = S::Equal;
    description.clear();

    compareDefaults(a, b, options, status, description);

    if (a.Name != b.Name) {
        status = S::CaseDiffers;
        AppendDescriptionLine(description, QStringLiteral("Field name is \"%1\" in %2 and \"%3\" in %4")
                                               .arg(a.Name, source, b.Name, target));
    }
    if (a.IsKey != b.IsKey) {
        status = a.IsKey ? S::KeyInSourceOnly : S::KeyInTargetOnly;
        AppendDescriptionLine(description, (a.IsKey ? QStringLiteral("Field is key in %1 but not key in %2")
                                                    : QStringLiteral("Field is not key in %1 but is key in %2"))
                                               .arg(source, target));
    }
    if (a.IsIdentity != b.IsIdentity) {
        status = a.IsIdentity ? S::IdentityInSourceOnly : S::IdentityInTargetOnly;
        AppendDescriptionLine(description,
                              (a.IsIdentity ? QStringLiteral("Field is identity in %1 but is not identity in %2")
                                            : QStringLiteral("Field is not identity in %1 but is identity in %2"))
                                  .arg(source, target));
    } else if (a.IsRowGuidCol != b.IsRowGuidCol) {
        status = a.IsRowGuidCol ? S::IdentityInSourceOnly : S::IdentityInTargetOnly;
        AppendDescriptionLine(description,
                              (a.IsRowGuidCol ? QStringLiteral("Field is RowGuidCol in %1 but is not RowGuidCol in %2")
                                              : QStringLiteral("Field is not RowGuidCol in %1 but is RowGuidCol in %2"))
                                  .arg(source, target));
    }
    if (a.Nullability != b.Nullability) {
        const bool sourceNull = a.Nullability == TNullability::Null;
        status = sourceNull ? S::NullInSourceOnly : S::NullInTargetOnly;
        AppendDescriptionLine(
            description,
            (sourceNull ? QStringLiteral("Field is defined to accept nulls in %1 but not in %2")
                        : QStringLiteral("Field is not defined to accept nulls in %1 but accepts nulls in %2"))
                .arg(source, target));
    }
    if (a.Position != b.Position) {
        status = S::PositionDiffers;
        AppendDescriptionLine(description, QStringLiteral("Field index is %1 in %2 and %3 in %4")
                                               .arg(QString::number(a.Position), source, QString::number(b.Position),
                                                    target));
    }
    if (a.Length != b.Length || a.Scale != b.Scale || a.Precision != b.Precision) {
        status = S::SizeDiffers;
        AppendDescriptionLine(description, QStringLiteral("Field size in %1 is \"%2\" and \"%3\" in %4.")
                                               .arg(source, SizeText(a), SizeText(b), target));
    }
    compareTypes(a, b, status, description);
    compareComputed(a, b, options, status, description);
    compareIdentityValues(a, b, options, status, description);
    compareCollations(a, b, context, status, description);
    if (a.NotForReplication != b.NotForReplication && status == S::Equal) {
        status = S::Equivalent;
        AppendDescriptionLine(description, QStringLiteral("Replication options differ"));
    }
    CompareProperties(a, b, description, status);
    return status;
}

TItemEqualStatus CompareFieldLists(const TQFSQLTable &source, const TQFSQLTable *target, bool reverse,
                                   const TCompareContext &context, TCompareSubItems &subItems)
{
    using S = TItemEqualStatus;
    const S missingFromTarget = reverse ? S::MissingFromSource : S::MissingFromTarget;
    const S missingFromSource = reverse ? S::MissingFromTarget : S::MissingFromSource;

    TNamePairing<const TQFSQLField> targetColumns;
    if (target)
        for (const auto &column : target->Fields())
            targetColumns.Add(column->Name, column.get());

    TSubItemRollUp rollUp;
    std::vector<const TQFSQLField *> sourceOnly;
    for (const auto &column : source.Fields()) {
        const TQFSQLField *match = targetColumns.Take(column->Name);
        if (!match) {
            sourceOnly.push_back(column.get());
            continue;
        }
        QString description;
        const S status = CompareFields(*column, *match, context, description);
        subItems.push_back(fieldRecord(column->Name, status, description));
        rollUp.Add(status);
    }
    for (const TQFSQLField *column : targetColumns.Remaining()) {
        rollUp.AddUnpaired();
        subItems.push_back(fieldRecord(column->Name, missingFromSource, QString()));
    }
    for (const TQFSQLField *column : sourceOnly) {
        rollUp.AddUnpaired();
        subItems.push_back(fieldRecord(column->Name, missingFromTarget, QString()));
    }
    return rollUp.Result();
}

} // namespace kestrum
