#pragma once

#include "compare/item_equal_status.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace kestrum {

class TScriptOperation;

// What a node of the result tree stands for.
enum class TCompareNodeKind : quint8 { Root = 1, Group = 2, Object = 3, SubNode = 4 };

// The type whose text the details panel shows for a node.
enum class TCompareNodeType : quint8 {
    None = 0,
    FullScript = 1,
    StoredProcedures = 2,
    Tables = 3,
    Views = 4,
    Triggers = 5,
    Defaults = 6,
    Rules = 7,
    UDTs = 8,
    Functions = 9,
    Schemas = 10,
    XmlSchemaCollections = 11,
    Roles = 12,
    UnsupportedGroup = 13,
    UnknownGroup = 14,
    StoredProcedure = 15,
    Table = 16,
    View = 17,
    Trigger = 18,
    Default = 19,
    Rule = 20,
    UDT = 21,
    Function = 22,
    Schema = 23,
    XmlSchemaCollection = 24,
    Role = 25,
    Parameter = 26,
    Field = 27,
    Constraint = 28,
    UnnamedConstraint = 29,
};

// "Full Script", "Stored Procedures", ..., "Unnamed Constraint"; empty for the two groups of
// statements that were not compared and for any other value.
QString NodeTypeText(TCompareNodeType type);

// The kind of a sub-node, which decides its icon.
enum class TCompareSubKind : quint8 { ColumnOrParameter = 0, ConstraintOrIndex = 1 };

// How the operation that placed an object node relates to DROP statements.
enum class TResultAssociation : quint8 {
    IsDrop = 0,
    // A create with no earlier DROP of the same object.
    NotAssociated = 1,
    // A create that took over an earlier DROP of the same object.
    Associated = 2,
    NotApplicable = 3,
};

// The part of a node's result record that every node with a record carries, held in the node
// itself (a large tree has close to a million). Every view of the tree reaches it through the
// node, so a status written through one (a change script applied) is seen by all.
struct TCompareNodeRecord
{
    TItemEqualStatus Status = TItemEqualStatus::Different;
    TCompareNodeKind NodeKind = TCompareNodeKind::SubNode;
    TCompareNodeType NodeType = TCompareNodeType::None;
    // For a sub-node: a column or parameter, or a constraint or index.
    TCompareSubKind SubKind = TCompareSubKind::ColumnOrParameter;
    TResultAssociation Association = TResultAssociation::NotApplicable;
};

// The whole result record of one node of a result tree (root, group, object or sub-node) as a
// comparison produces it. A node keeps the common part in itself and the rest (the texts and
// operations most sub-nodes lack) only where it is set.
struct TTreeViewCompareResultData : TCompareNodeRecord
{
    // The name shown for a sub-node.
    QString ItemName;
    // The lines describing the differences, joined by CR LF.
    QString Description;
    // The two script operations of an object node; either may be absent. Not owned: the
    // structures own them.
    TScriptOperation *SourceOperation = nullptr;
    TScriptOperation *TargetOperation = nullptr;
};

// A sub-item record as an object comparison produces it, with the text to show when the item
// has no name. The tree keeps the record only: the text becomes the node's.
struct TCompareSubItem : TTreeViewCompareResultData
{
    // Shown when ItemName is empty: the kind of an index without a name ("Fulltext Index").
    QString FallbackName;

    // ItemName, or FallbackName when there is no name.
    QString SubNodeText() const { return ItemName.isEmpty() ? FallbackName : ItemName; }
};

// The sub-item records one object comparison produces (columns, parameters, constraints,
// indexes), in the order they are shown under the object's node.
using TCompareSubItems = std::vector<TCompareSubItem>;

// Appends text to a description as a new line (CR LF between lines).
void AppendDescriptionLine(QString &description, const QString &text);

// The names the two sides have in every difference description.
inline QString SourceSideText() { return QStringLiteral("source script"); }
inline QString TargetSideText() { return QStringLiteral("target script"); }

} // namespace kestrum
