// A property of the table changes over public scripts: a copy of a script with one table removed,
// one column added (NOT NULL with a default), one column widened and one column's type changed
// gives a full change script that names exactly those tables, copies all their data and reads
// back clean.
#include "transform_support.h"

#include "foundation/text_file.h"
#include "model/type_text.h"
#include "transform/working_defaults.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// The whole script as the reader sees it, lines joined with CR LF.
QString readLines(const QString &fileName)
{
    TQFTextFile file(fileName);
    file.OpenRead();
    QString text, line;
    while (!file.EndOfFile()) {
        file.ReadLine(line);
        text += line + QStringLiteral("\r\n");
    }
    file.Close();
    return text;
}

// Line ends as the copy is written: CR LF throughout (the reader keeps a file's own line ends in
// the statement texts).
QString crlf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString createText(const TDBStructure &structure, const TQFSQLTable &table)
{
    const TScriptOperation *operation = structure.FindOperation(table, TScriptOperationKind::Create, true);
    return operation ? crlf(operation->SQLText.Get()) : QString();
}

int wordCount(const QString &text, const QString &word)
{
    const QRegularExpression pattern(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                                     QRegularExpression::CaseInsensitiveOption);
    return int(text.count(pattern));
}

// The definition of a column in a CREATE TABLE text: its (bracketed, quoted or bare) name, not
// the end of a longer name, followed by its type name written the same ways; the first group
// ends before the type.
QRegularExpression columnPattern(const QString &column, const QString &type, const QString &rest = QString())
{
    return QRegularExpression(QStringLiteral("((?:^|[\\s,(])[\\[\"]?%1[\\]\"]?\\s+)[\\[\"]?%2[\\]\"]?(?![\\w])%3")
                                  .arg(QRegularExpression::escape(column), QRegularExpression::escape(type), rest),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
}

struct Mutation
{
    QString removed, added, widened, retyped;
    QString text;
};

bool simpleTable(const TQFSQLTable &table)
{
    if (table.ObjectName->Name.contains(QLatin1Char(' ')))
        return false;
    for (const auto &field : table.Fields())
        if (field->IsComputed)
            return false;
    return true;
}

// A foreign key of another table, a view, routine or trigger names the table: it cannot go
// without them.
bool referencedElsewhere(const TDBStructure &structure, const TQFSQLTable &table)
{
    const QString &name = table.ObjectName->Name;
    for (const auto &other : structure.Tables)
        if (other.get() != &table)
            for (const auto &constraint : other->Constraints())
                if (constraint->Kind == TConstraintKind::ckForeignKey && constraint->ReferencedTable() &&
                    SameText(constraint->ReferencedTable()->Name, name))
                    return true;
    for (const auto &operation : structure.Operations())
        if (operation->IsCreate() && operation->ObjectType != TScriptObjectType::Table &&
            wordCount(operation->SQLText.Get(), name) > 0)
            return true;
    return false;
}

// The column is part of a key, index or foreign key, its own table's or another's.
bool constrainedColumn(const TDBStructure &structure, const TQFSQLTable &table, const TQFSQLField &field)
{
    for (const auto &constraint : table.Constraints())
        for (const auto &column : constraint->Columns)
            if (SameText(column.ColumnName, field.Name))
                return true;
    for (const auto &index : table.Indexes())
        for (const auto &column : index->Columns)
            if (SameText(column->ColumnName, field.Name))
                return true;
    for (const auto &other : structure.Tables)
        for (const auto &constraint : other->Constraints())
            if (constraint->Kind == TConstraintKind::ckForeignKey && constraint->ReferencedTable() &&
                SameText(constraint->ReferencedTable()->Name, table.ObjectName->Name) &&
                constraint->ReferencedColumns().contains(field.Name, Qt::CaseInsensitive))
                return true;
    return false;
}

// Chooses four different tables and changes the script's text for them; false when the script
// has no table fit for one of the changes.
bool mutate(const TDBStructure &structure, QString script, Mutation &m)
{
    QSet<const TQFSQLTable *> used;
    const auto pick = [&](auto accept) -> const TQFSQLTable * {
        for (const auto &table : structure.Tables)
            if (!used.contains(table.get()) && simpleTable(*table) && !createText(structure, *table).isEmpty()
                && script.contains(createText(structure, *table)) && accept(*table)) {
                used.insert(table.get());
                return table.get();
            }
        return nullptr;
    };
    // Removed: a table no other object needs (what only concerns the table itself, such as its
    // indexes, keys to other tables, data or descriptions, stays behind and finds no table).
    const TQFSQLTable *removed = pick([&](const TQFSQLTable &t) { return !referencedElsewhere(structure, t); });
    // Widened: a varchar or nvarchar column with a length.
    const TQFSQLField *widenedColumn = nullptr;
    const TQFSQLTable *widened = pick([&](const TQFSQLTable &t) {
        for (const auto &f : t.Fields())
            if ((f->TypeCode == TSQLFieldType::ftVarChar || f->TypeCode == TSQLFieldType::ftNVarChar) && !f->IsMax
                && f->Length > 0 && f->Length < 4000
                && createText(structure, t).contains(
                    columnPattern(f->Name, TypeDisplayName(f->TypeCode), QStringLiteral("\\s*\\(\\s*%1\\s*\\)").arg(f->Length)))) {
                widenedColumn = f.get();
                return true;
            }
        return false;
    });
    // Retyped: an int column (to bigint) or a smallint one (to int) that is in no key, index or
    // foreign key.
    const TQFSQLField *retypedColumn = nullptr;
    QString oldType, newType;
    const TQFSQLTable *retyped = pick([&](const TQFSQLTable &t) {
        for (const auto &f : t.Fields()) {
            if ((f->TypeCode != TSQLFieldType::ftInteger && f->TypeCode != TSQLFieldType::ftSmallInt) || f->IsKey ||
                f->IsIdentity || constrainedColumn(structure, t, *f))
                continue;
            const bool small = f->TypeCode == TSQLFieldType::ftSmallInt;
            if (createText(structure, t).contains(columnPattern(f->Name, small ? QStringLiteral("smallint") : QStringLiteral("int")))) {
                retypedColumn = f.get();
                oldType = small ? QStringLiteral("smallint") : QStringLiteral("int");
                newType = small ? QStringLiteral("int") : QStringLiteral("bigint");
                return true;
            }
        }
        return false;
    });
    const TQFSQLTable *added = pick([&](const TQFSQLTable &t) {
        return createText(structure, t).contains(QRegularExpression(QStringLiteral("\\(\\s*\\r\\n")));
    });
    if (!removed || !widened || !retyped || !added)
        return false;

    const auto replaceCreate = [&](const TQFSQLTable &table, const QString &text) {
        script.replace(createText(structure, table), text);
    };
    replaceCreate(*removed, QStringLiteral("PRINT 'removed'\r\n"));
    QString text = createText(structure, *widened);
    text.replace(columnPattern(widenedColumn->Name, TypeDisplayName(widenedColumn->TypeCode),
                               QStringLiteral("\\s*\\(\\s*%1\\s*\\)").arg(widenedColumn->Length)),
                 QStringLiteral("\\1%1(%2)").arg(TypeDisplayName(widenedColumn->TypeCode)).arg(widenedColumn->Length + 10));
    replaceCreate(*widened, text);
    text = createText(structure, *retyped);
    text.replace(columnPattern(retypedColumn->Name, oldType), QStringLiteral("\\1") + newType);
    replaceCreate(*retyped, text);
    // The new column goes first, at the parenthesis that opens the column list.
    text = createText(structure, *added);
    const QRegularExpressionMatch columns = QRegularExpression(QStringLiteral("\\(\\s*\\r\\n")).match(text);
    text.replace(columns.capturedStart(), columns.capturedLength(),
                 QStringLiteral("(\r\n\t[qf_added] [int] NOT NULL CONSTRAINT [DF_qf_added] DEFAULT ((7)),\r\n"));
    replaceCreate(*added, text);

    m.removed = removed->ObjectName->Name;
    m.widened = widened->ObjectName->Name;
    m.retyped = retyped->ObjectName->Name;
    m.added = added->ObjectName->Name;
    m.text = script;
    return true;
}

// The tables a script creates, drops or renames into place.
QSet<QString> tablesNamed(const QString &script)
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:^CREATE TABLE|^DROP TABLE|^EXECUTE sp_rename '[^']*', ')\\s*(?:\\[[^\\]]*\\]\\.)?\\[?([^\\]\\s'(]+)"),
        QRegularExpression::MultilineOption);
    QSet<QString> names;
    for (auto it = pattern.globalMatch(script); it.hasNext();) {
        QString name = it.next().captured(1);
        if (!name.startsWith(QLatin1String("qftmp_")))
            names.insert(name.toLower());
    }
    return names;
}

TEST(TableCorpus, CopiesWithChangedTablesReadBackClean)
{
    const QDir corpus(QStringLiteral(KESTRUM_CORPUS));
    if (!corpus.exists())
        GTEST_SKIP() << "no corpus";
    const QStringList candidates = {
        QStringLiteral("1-sample-databases/chinook_Chinook_SqlServer_v1.4.5_2024.sql"),
        QStringLiteral("1-sample-databases/mssqlsamples_adventureworks_instawdb_2025.sql"),
        QStringLiteral("1-sample-databases/mssqlsamples_northwind_instnwnd.sql"),
        QStringLiteral("1-sample-databases/mssqlsamples_pubs_instpubs.sql"),
        QStringLiteral("1-sample-databases/mssqlsamples_adventureworksdw_instawdbdw_2025.sql"),
    };
    int checked = 0;
    for (const QString &name : candidates) {
        const QString path = corpus.filePath(name);
        if (!QFile::exists(path))
            continue;
        SCOPED_TRACE(name.toStdString());
        TDBStructure original;
        ParseStructureFile(original, path, TDBSQLParserOptions{}, false);
        Mutation m;
        ASSERT_TRUE(mutate(original, readLines(path), m)) << "no tables fit for the four changes";
        ScratchDir dir;
        const QString copy = dir.write(QStringLiteral("copy.sql"), utf16File(m.text));
        TransformFixture f(copy, path, TSQLScripter::Sql2005());

        TTransformContext context = f.context();
        TUnattendedWorkingDefaults automatic(true);
        context.WorkingDefaults = [&](TWorkingDefaultsGrid &grid) { return automatic.SupplyWorkingDefaults(grid); };
        TQFSQLStatements statements;
        bool warning = false;
        GetChangeScriptForNode(&f.comparison.Tree->Root(), context, statements, warning);
        const QString script = statements.ScriptText();

        const QSet<QString> expected = {m.removed.toLower(), m.added.toLower(), m.widened.toLower(),
                                        m.retyped.toLower()};
        EXPECT_EQ(tablesNamed(script), expected) << script.toStdString();
        // Every column of the four tables that both versions have is copied.
        for (const QString &table : {m.added, m.widened, m.retyped}) {
            const TQFSQLTable *before = f.target.TableByBareName(QStringView(table));
            ASSERT_TRUE(before);
            const QRegularExpression insert(QStringLiteral("INSERT INTO (?:\\[[^\\]]*\\]\\.)?\\[qftmp_%1\\] \\(([^)]*)\\)")
                                                .arg(QRegularExpression::escape(table)));
            const QRegularExpressionMatch match = insert.match(script);
            ASSERT_TRUE(match.hasMatch()) << table.toStdString();
            for (const auto &column : before->Fields()) {
                if (!column->IsComputed && column->TypeCode != TSQLFieldType::ftTimestamp) {
                    EXPECT_TRUE(match.captured(1).contains(QStringLiteral("[%1]").arg(column->Name)))
                        << table.toStdString() << "." << column->Name.toStdString();
                }
            }
        }
        const TReadBackCheck check = f.readBack(&f.comparison.Tree->Root(), script);
        EXPECT_TRUE(check.IsClean()) << check.ReportLines().join(u'\n').toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
