#include "compare/database_level_compare.h"

#include "compare/item_equal_status.h"
#include "model/database_structure.h"

#include <QHash>

namespace kestrum {
namespace {

QString catalogName(const TQFSQLFullTextCatalog &catalog)
{
    return catalog.ObjectName ? catalog.ObjectName->DisplayText() : QString();
}

} // namespace

void TDBStructureCompare::Compare(const TDBStructure &source, const TDBStructure &target)
{
    TargetOnly.clear();
    SourceOnly.clear();
    ChangedSource.clear();
    ChangedTarget.clear();

    FullTextStatesDiffer = source.FullTextState != target.FullTextState;
    Description.clear();
    if (FullTextStatesDiffer)
        Description = QStringLiteral("Full-Text Indexing property value is \"%1\" in source and \"%2\" in target")
                          .arg(source.FullTextStateText(), target.FullTextStateText());

    QHash<QString, const TQFSQLFullTextCatalog *> sourceByName;
    for (const auto &catalog : source.FullTextCatalogs)
        if (!sourceByName.contains(catalogName(*catalog)))
            sourceByName.insert(catalogName(*catalog), catalog.get());
    QHash<QString, const TQFSQLFullTextCatalog *> targetByName;
    for (const auto &catalog : target.FullTextCatalogs) {
        const QString name = catalogName(*catalog);
        if (!targetByName.contains(name))
            targetByName.insert(name, catalog.get());
        const TQFSQLFullTextCatalog *sourceCatalog = sourceByName.value(name);
        if (!sourceCatalog) {
            TargetOnly.push_back(catalog.get());
        } else if (!sourceCatalog->Equals(*catalog)) {
            ChangedSource.push_back(sourceCatalog);
            ChangedTarget.push_back(catalog.get());
        }
    }
    for (const auto &catalog : source.FullTextCatalogs)
        if (!targetByName.contains(catalogName(*catalog)))
            SourceOnly.push_back(catalog.get());
}

TItemEqualStatus TDBStructureCompare::Status() const
{
    if (FullTextStatesDiffer || !ChangedSource.empty())
        return TItemEqualStatus::Different;
    if (SourceOnly.empty() && TargetOnly.empty())
        return TItemEqualStatus::Equal;
    if (SourceOnly.empty())
        return TItemEqualStatus::MissingFromSource;
    if (TargetOnly.empty())
        return TItemEqualStatus::MissingFromTarget;
    return TItemEqualStatus::Different;
}

int TDBStructureCompare::StateImage() const
{
    if (FullTextStatesDiffer || !ChangedSource.empty())
        return state_image::Different;
    if (SourceOnly.empty() && TargetOnly.empty())
        return state_image::Equal;
    if (SourceOnly.empty())
        return state_image::MissingFromSource;
    if (TargetOnly.empty())
        return state_image::MissingFromTarget;
    return state_image::Different;
}

} // namespace kestrum
