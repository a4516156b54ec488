#include "parser/table_reader_support.h"

#include "model/constraint_field.h"
#include "model/database_structure.h"
#include "model/db_constraint.h"
#include "model/owned_list.h"
#include "model/sql_table.h"
#include "model/table_view_base.h"

namespace kestrum::tablereader {

bool IsInteger(QStringView text)
{
    if (text.startsWith(u'-'))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString SkipParenthesisedGroup(TDBSQLParser &parser)
{
    QString text;
    if (parser.PeekTokenView() != u"(")
        return text;
    int depth = 0;
    for (;;) {
        if (parser.PeekTokenView().isEmpty())
            break;
        const bool space = parser.SpaceBeforeToken() && !text.isEmpty();
        QString token;
        if (parser.AtStringLiteral())
            parser.ReadLiteral(false, true, token);
        else
            parser.GetToken(token);
        if (space)
            text += QLatin1Char(' ');
        text += token;
        if (token == u"(")
            ++depth;
        else if (token == u")" && --depth <= 0)
            break;
    }
    return text;
}

bool ReadKeyColumns(TDBSQLParser &parser, TQFSQLKeyColumnList &columns,
                    const QString &badSeparatorMessage, bool withSortOrder)
{
    bool tooMany = false;
    for (;;) {
        const QStringView next = parser.PeekTokenView();
        if (next.isEmpty())
            return false; // the end of the script
        if (next == u")") {
            // An empty list.
            parser.GetTokenView();
            columns.Squeeze();
            return true;
        }
        const QString name = parser.ReadIdentifier();
        TSortOrder order = TSortOrder::NotGiven;
        if (withSortOrder) {
            if (parser.SkipKeyword(u"ASC"))
                order = TSortOrder::Asc;
            else if (parser.SkipKeyword(u"DESC"))
                order = TSortOrder::Desc;
        }
        // Far beyond what the server allows: said once, and the names past it are read over.
        if (columns.Count() < TQFSQLKeyColumnList::kMaxColumns)
            columns.Add(name, order);
        else if (!tooMany) {
            parser.LogParseError(QStringLiteral("MORE THAN %1 COLUMNS IN ONE KEY OR INDEX, \"%2\" AND THOSE AFTER IT ARE IGNORED")
                                     .arg(TQFSQLKeyColumnList::kMaxColumns)
                                     .arg(name));
            tooMany = true;
        }
        const QStringView separator = parser.PeekTokenView();
        if (separator == u",") {
            parser.GetTokenView();
            continue;
        }
        if (separator == u")") {
            parser.GetTokenView();
            // Kept as long as the key: without the room the list grew by, and as one block
            // with the equal lists before it.
            columns.Squeeze();
            parser.ShareKeyColumns(columns);
            return true;
        }
        parser.LogParseError(badSeparatorMessage.arg(separator));
        columns.Squeeze();
        return false;
    }
}

TDBConstraint *AttachConstraint(TDBSQLParser &parser, TQFSQLTableViewBase &owner,
                                std::unique_ptr<TDBConstraint> constraint)
{
    const auto taken = [&owner](const QString &name) {
        for (const auto &existing : owner.Constraints())
            if (SameText(existing->Name, name))
                return true;
        return false;
    };
    if (taken(constraint->Name)) {
        if (!constraint->IsUnnamed) {
            parser.LogParseWarning(QStringLiteral("CONSTRAINT \"%1\" DEFINED MORE THAN ONCE FOR \"%2\", "
                                                  "ONLY THE FIRST DEFINITION IS KEPT")
                                       .arg(constraint->Name, owner.BareName()));
            return nullptr;
        }
        // Unnamed constraints of one kind on one column set share their generated name; number
        // the later ones so that none is lost.
        const QString base = constraint->Name;
        int number = 2;
        while (taken(base + QLatin1Char('_') + QString::number(number)))
            ++number;
        constraint->Name = base + QLatin1Char('_') + QString::number(number);
    }
    TDBConstraint *added = owner.AddConstraint(std::move(constraint));
    // The columns of a table's primary key are its key columns.
    auto *table = dynamic_cast<TQFSQLTable *>(&owner);
    if (added && table && added->Kind == TConstraintKind::ckPrimaryKey)
        for (const auto &column : added->Columns)
            if (TQFSQLField *field = table->FieldByName(column.ColumnName))
                field->IsKey = true;
    return added;
}

void AppendToCreatingOperation(TDBSQLParser &parser, const TQFSQLBaseObject &object)
{
    TDBStructure *structure = parser.Structure();
    if (!structure || !object.ObjectName)
        return;
    const QStringView text = parser.CapturedView().trimmed();
    for (TScriptOperation *operation : structure->Operations().Candidates(object.ObjectName->Name)) {
        if (operation->Object != &object || !operation->IsCreate())
            continue;
        if (operation->SupplementaryText.IsEmpty())
            operation->SupplementaryText.Set(text, &parser.TextStore());
        else
            operation->SupplementaryText.AppendLine(text, &parser.TextStore());
        return;
    }
}

} // namespace kestrum::tablereader
