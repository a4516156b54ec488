// kestrum-dump: parses T-SQL scripts and prints what the structure holds, so that the
// parser's reading of real scripts can be checked and compared between versions.
//
//   kestrum-dump [--skip-system-objects] [--unicode-warnings] [--no-sql] script.sql...
//
// For each script: the operations per object kind, every table with its columns,
// constraints and indexes, the names of the other objects, the unknown and unsupported
// statements (first line of each) and the parse messages.
#include "model/constraint_text.h"
#include "model/database_structure.h"
#include "model/type_text.h"
#include "parser/structure_parse.h"

#include <QCoreApplication>
#include <QMap>
#include <QTextStream>

#include <cstdio>

using namespace kestrum;

namespace {

// One buffered stream shared by all the functions here, created on first use. Text may wait in the
// buffer until a flush, so dumpScript flushes on both of its ways out.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QString firstLine(const QString &text)
{
    // Trimming first keeps leading blank lines from giving an empty result, and the trim at the
    // end drops the carriage return: "\r\nGRANT a\r\nTO b" gives "GRANT a".
    const QString trimmed = text.trimmed();
    const qsizetype end = trimmed.indexOf(u'\n');
    return (end < 0 ? trimmed : trimmed.left(end)).trimmed();
}

QString nameOf(const TQFSQLBaseObject &object)
{
    // ObjectName can be null, so an unnamed object gets a placeholder instead of being
    // dereferenced.
    return object.ObjectName ? object.ObjectName->DisplayText() : QStringLiteral("(no name)");
}

QString kindName(TScriptObjectType type)
{
    // Kinds without a text fall back to their number, as in "kind 12", so they still get separate
    // counts in the maps of dumpScript.
    const QString text = ObjectTypeText(type);
    return text.isEmpty() ? QStringLiteral("kind %1").arg(int(type)) : text;
}

void dumpTable(const TQFSQLTable &table)
{
    out() << "  " << nameOf(table);
    if (!table.FileGroup.isEmpty())
        out() << " ON " << table.FileGroup;
    out() << "\n";
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TQFSQLField &field = *table.FieldAt(i);
        out() << "    column " << field.Position << " " << field.Name << " ";
        if (field.IsComputed)
            out() << "AS" << field.ComputedDefinition().Text;
        else {
            out() << TypeText(field);
            const QString size = SizeText(field);
            // SizeText answers with this phrase when there is no size to show. The comparison
            // depends on its exact wording.
            if (size != u"system specified")
                out() << "(" << size << ")";
        }
        // Prints nothing when the script did not say, which keeps an unstated nullability apart
        // from an explicit NULL or NOT NULL.
        if (field.Nullability != TNullability::NotStated)
            out() << " " << NullabilityText(field.Nullability);
        if (field.IsIdentity)
            out() << " IDENTITY";
        if (field.HasDefaultValue())
            out() << " DEFAULT " << field.DefaultValue();
        out() << "\n";
    }
    // This list can hold indexes as well as constraints, hence the label chosen per entry. The
    // entries counted by IndexCount are a separate list, printed last.
    for (int i = 0; i < table.ConstraintCount(); ++i) {
        const TDBConstraint &constraint = *table.ConstraintAt(i);
        out() << "    " << (constraint.IsIndex() ? "index " : "constraint ") << constraint.Name << " ["
              << KindText(constraint.Kind) << (constraint.IsClustered ? ", clustered" : "")
              << (constraint.IsUnique ? ", unique" : "") << "] (" << ColumnsText(constraint, true, false) << ")";
        // Null unless the constraint points to another table; then the target and its columns
        // follow, as in "-> dbo.Orders (Id)".
        if (constraint.ReferencedTable())
            out() << " -> " << constraint.ReferencedTable()->DisplayText() << " (" << constraint.ReferencedColumns().join(", ")
                  << ")";
        if (!constraint.CheckText().isEmpty())
            out() << " CHECK " << constraint.CheckText();
        out() << "\n";
    }
    for (int i = 0; i < table.IndexCount(); ++i)
        out() << "    " << table.IndexAt(i)->KindText() << " " << table.IndexAt(i)->DisplayName() << "\n";
}

// Works for any list that has Count() and iterates over pointers to named objects. An empty list
// prints nothing, not even its title, so a missing section means zero.
template <class List>
void dumpNames(const char *title, const List &list)
{
    if (list.Count() == 0)
        return;
    out() << title << " (" << list.Count() << "):\n";
    for (const auto &object : list)
        out() << "  " << nameOf(*object) << "\n";
}

// Parses one script into a structure of its own and prints it. Returns 1 if the file cannot be
// read and 0 otherwise; parse messages are printed but do not change the result.
int dumpScript(const QString &path, bool skipSystemObjects, const TDBSQLParserOptions &options)
{
    TDBStructure structure;
    // Filled by the callback passed to the parser, which replaces the list rather than adding to
    // it.
    std::vector<TQFParseMessage> messages;
    TStructureParseResult result;
    try {
        result = ParseStructureFile(structure, path, options, skipSystemObjects,
                                    [&](const std::vector<TQFParseMessage> &list, const QString &) { messages = list; });
    } catch (const EQFException &e) {
        // Goes to the normal output under the same heading as a successful dump, so the failure
        // shows up in its place among the scripts.
        out() << "== " << path << "\n  cannot read: " << e.message() << "\n";
        out().flush();
        return 1;
    }

    out() << "== " << path << "\n";
    // QMap iterates in key order, so the counts come out sorted by kind name and two dumps can be
    // compared line by line.
    QMap<QString, int> creates;
    QMap<QString, int> drops;
    for (const auto &operation : structure.Operations())
        (operation->IsDrop() ? drops : creates)[kindName(operation->ObjectType)] += 1;
    out() << "Operations: " << structure.OperationCount() << "\n";
    for (auto it = creates.cbegin(); it != creates.cend(); ++it)
        out() << "  Create " << it.key() << ": " << it.value() << "\n";
    for (auto it = drops.cbegin(); it != drops.cend(); ++it)
        out() << "  Drop " << it.key() << ": " << it.value() << "\n";

    if (structure.Tables.Count() > 0) {
        out() << "Tables (" << structure.Tables.Count() << "):\n";
        for (const auto &table : structure.Tables)
            dumpTable(*table);
    }
    dumpNames("Views", structure.Views);
    dumpNames("Procedures", structure.StoredProcs);
    dumpNames("Functions", structure.Functions);
    dumpNames("Triggers", structure.Triggers);
    dumpNames("Defaults", structure.Defaults);
    dumpNames("Rules", structure.Rules);
    dumpNames("Types", structure.UDDTs);
    dumpNames("Schemas", structure.Schemas);
    dumpNames("XML schema collections", structure.XmlSchemaCollections);
    dumpNames("Full-text catalogs", structure.FullTextCatalogs);

    // Routines, views and triggers whose readers keep no object are still operations.
    QStringList unread;
    // Three conditions select an entry: it is a create, no object was kept for it, and it has a
    // name to print.
    for (const auto &operation : structure.Operations())
        if (operation->IsCreate() && !operation->Object && operation->ObjectName())
            unread << kindName(operation->ObjectType) + QStringLiteral(" ") + operation->ObjectName()->DisplayText();
    if (!unread.isEmpty()) {
        out() << "Created without object (" << unread.size() << "):\n";
        for (const QString &line : unread)
            out() << "  " << line << "\n";
    }
    if (structure.UnknownCount() > 0) {
        out() << "Unknown statements (" << structure.UnknownCount() << "):\n";
        for (const auto &object : structure.UnknownObjects)
            out() << "  " << firstLine(object->StatementText.Get()) << "\n";
    }
    if (structure.UnsupportedCount() > 0) {
        out() << "Unsupported statements (" << structure.UnsupportedCount() << "):\n";
        for (const auto &object : structure.UnsupportedObjects)
            out() << "  " << object->Description << " | " << firstLine(object->StatementText.Get()) << "\n";
    }
    if (!result.ExcludedObjectNames.isEmpty())
        out() << "Excluded: " << result.ExcludedObjectNames.join(", ") << "\n";
    // Printed even when the count is 0, unlike the optional sections above.
    out() << "Messages (" << messages.size() << "):\n";
    for (const TQFParseMessage &message : messages)
        out() << "  " << message.Text << "\n";
    // Sends this script's output on before the next one is parsed.
    out().flush();
    return 0;
}

} // namespace

// Exit status: 0 when every script was read or help was asked for, 1 when at least one could not
// be read, 2 when no script was named.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool skipSystemObjects = false;
    TDBSQLParserOptions options;
    QStringList files;
    const QStringList arguments = app.arguments().mid(1);
    // Scripts are collected first and dumped after the loop, so an option applies to all of them
    // wherever it stands on the command line.
    for (const QString &argument : arguments) {
        if (argument == u"--skip-system-objects")
            skipSystemObjects = true;
        else if (argument == u"--unicode-warnings")
            options.UnicodeParsingErrorWarnings = true;
        else if (argument == u"--help" || argument == u"-h") {
            out() << "usage: kestrum-dump [--skip-system-objects] [--unicode-warnings] script.sql...\n";
            // Leaves at once, even if scripts were named before the option.
            return 0;
        } else
            files << argument;
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: kestrum-dump [--skip-system-objects] [--unicode-warnings] script.sql...\n");
        return 2;
    }
    int status = 0;
    // An unreadable script does not stop the rest; the bitwise or keeps its 1 in the final status.
    for (const QString &file : files)
        status |= dumpScript(file, skipSystemObjects, options);
    return status;
}
