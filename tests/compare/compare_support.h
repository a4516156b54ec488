/*
 * Supplies the comparison tests with inputs and turns results into text they can check. A
 * structure is either parsed from a script, by way of a scratch file, or put together by hand from
 * small objects and the operations that go with them. Objects are handed over to the structure,
 * and the caller gets back a raw pointer for later changes. On the result side, a tree or one of
 * its groups is flattened into lines, so that a test can compare a whole list at once.
 */
#pragma once

#include "compare/result_tree.h"
#include "compare/structure_compare.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "parser/structure_parse.h"
#include "test_support.h"

#include <QStringList>
#include <memory>
#include <type_traits>

namespace kestrum::test {

// Adds the object to its list in the structure and a CREATE operation for it, as the parser
// does for a statement it read.
template <class T>
T *addCreate(TDBStructure &structure, std::unique_ptr<T> object, TScriptObjectType type)
{
    // Taken before the move, since object is null afterwards; it relies on the structure keeping
    // this very object. The list is chosen at compile time from T. The final static_assert depends
    // on T, so it stops the build only for a class that has no branch here.
    T *raw = object.get();
    if constexpr (std::is_same_v<T, TQFSQLTable>)
        structure.AddTable(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLStoredProc>)
        structure.AddStoredProc(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLFunction>)
        structure.AddFunction(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLView>)
        structure.AddView(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLTrigger>)
        structure.AddTrigger(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLDefault>)
        structure.AddDefault(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLRule>)
        structure.AddRule(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLUDDT>)
        structure.AddUDDT(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLSchema>)
        structure.AddSchema(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLRole>)
        structure.AddRole(std::move(object));
    else if constexpr (std::is_same_v<T, TQFSQLXmlSchemaCollection>)
        structure.AddXmlSchemaCollection(std::move(object));
    else
        static_assert(sizeof(T) == 0, "no list for this class");
    // Added after the object, whose name it copies. Object points to what the structure has
    // already taken over.
    auto operation = std::make_unique<TScriptOperation>();
    operation->OperationKind = TScriptOperationKind::Create;
    operation->ObjectType = type;
    operation->Name().Assign(*raw->ObjectName);
    operation->Object = raw;
    structure.AddOperation(std::move(operation));
    return raw;
}

// Adds an operation alone: a DROP names an object but brings none, so Object is not set and the
// caller supplies the name.
inline TScriptOperation *addDrop(TDBStructure &structure, const TQFSQLObjectName &name, TScriptObjectType type)
{
    auto operation = std::make_unique<TScriptOperation>();
    operation->OperationKind = TScriptOperationKind::Drop;
    operation->ObjectType = type;
    operation->Name().Assign(name);
    return structure.AddOperation(std::move(operation));
}

inline TQFSQLObjectName dboName(const QString &name)
{
    return TQFSQLObjectName(QStringLiteral("dbo"), name);
}

// Makes an input parameter; a test that needs another direction changes it afterwards. Leave
// length at 0 for types declared without one.
inline std::unique_ptr<TQFSQLParam> makeParam(const QString &name, TSQLFieldType code, int position, int length = 0)
{
    auto param = std::make_unique<TQFSQLParam>();
    param->Name = name;
    param->TypeCode = code;
    param->Position = position;
    param->Length = length;
    param->Direction = TParamDirection::Input;
    return param;
}

// Both texts are set to the same string; a test that needs them to differ has to change one
// afterwards.
inline std::unique_ptr<TQFSQLStoredProc> makeProc(const QString &name, const QString &text)
{
    auto proc = std::make_unique<TQFSQLStoredProc>(dboName(name));
    proc->SQLText.Set(text);
    proc->StatementText.Set(text);
    return proc;
}

inline std::unique_ptr<TQFSQLView> makeView(const QString &name, const QString &text)
{
    auto view = std::make_unique<TQFSQLView>(dboName(name));
    view->SQLText.Set(text);
    view->StatementText.Set(text);
    return view;
}

// Name and value are stored as given, so callers write the N'...' quoting themselves, in the form
// used here for level 0.
inline std::unique_ptr<TQFSQLExtendedProperty> makeProperty(const QString &name, const QString &value)
{
    auto property = std::make_unique<TQFSQLExtendedProperty>();
    property->PropertyName = name;
    property->PropertyValue = value;
    property->SetLevel(0, QStringLiteral("N'user'"), QStringLiteral("N'dbo'"));
    return property;
}

// A script text parsed into a structure (the parse messages are kept).
class ParsedStructure
{
public:
    // The whole parse runs inside the constructor. The script goes through a file in m_dir as
    // UTF-8, and the callback fills messages; both are members, so they exist before this body
    // starts.
    explicit ParsedStructure(const QString &script)
    {
        const QString file = m_dir.write(QStringLiteral("script.sql"), script.toUtf8());
        ParseStructureFile(structure, file, TDBSQLParserOptions{}, false,
                           [this](const std::vector<TQFParseMessage> &list, const QString &) {
                               for (const auto &message : list)
                                   messages << message.Text;
                           });
    }

    TDBStructure structure;
    QStringList messages;

private:
    ScratchDir m_dir;
};

// The tree as text lines: two blanks per level, the state image in brackets, the status code
// (or "--" for a node without a record) and the node text.
inline QStringList treeLines(const TCompareResultTree &tree, int maxLevel = 3)
{
    QStringList lines;
    tree.Walk([&](const TCompareTreeNode &node, int level) {
        const QString code = node.Record() ? StatusCode(node.Record()->Status) : QStringLiteral("--");
        // A node at level 2 is indented by four blanks. Code and text go in through one arg()
        // call, so a percent sequence in the node text is not taken for a place marker.
        lines << QString(level * 2, QLatin1Char(' ')) + QStringLiteral("[%1] %2 %3").arg(node.StateIndex).arg(code, node.Text);
        return level < maxLevel;
    });
    return lines;
}

// The object nodes of one group as "code text" lines.
inline QStringList groupLines(const TCompareResultTree &tree, TCompareNodeType group)
{
    QStringList lines;
    // A group that the tree does not have gives an empty list instead of a failure. Only direct
    // children of the group are listed.
    const TCompareTreeNode *node = tree.Group(group);
    if (!node)
        return lines;
    for (int i = 0; i < node->ChildCount(); ++i) {
        const TCompareTreeNode *child = node->Child(i);
        lines << (child->Record() ? StatusCode(child->Record()->Status) : QStringLiteral("--")) + QLatin1Char(' ') + child->Text;
    }
    return lines;
}

// A null parent gives null, so calls can be nested and the result checked once at the end. The
// text must match exactly, and the first of several equal nodes is returned.
inline TCompareTreeNode *findChild(const TCompareTreeNode *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->ChildCount(); ++i)
        if (parent->Child(i)->Text == text)
            return parent->Child(i);
    return nullptr;
}

} // namespace kestrum::test
