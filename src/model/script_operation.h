#pragma once

#include "model/base_objects.h"
#include "model/object_name.h"
#include "model/owned_list.h"
#include "model/sql_text.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace kestrum {

// The SET options in force when a statement was read.
class TSQLSetOptions
{
public:
    // SET QUOTED_IDENTIFIER ON was the last state set.
    static constexpr quint32 QuotedIdentifier = 0x1;

    quint32 Value = 0;

    bool Has(quint32 flag) const { return (Value & flag) != 0; }
    void Set(quint32 flag, bool on) { Value = on ? (Value | flag) : (Value & ~flag); }
    bool operator==(const TSQLSetOptions &) const = default;
};

enum class TScriptOperationKind : quint8 { Drop = 0, Create = 1, Unknown = 3 };

// The kind of object a statement creates or drops. The kinds without a display text are read
// by the parser but never shown.
enum class TScriptObjectType : quint8 {
    Procedure = 0,
    View = 1,
    Table = 2,
    Trigger = 3,
    Index = 4,
    Rule = 5,
    Default = 6,
    UDT = 7,
    Function = 8,
    Schema = 9,
    XmlSchemaCollection = 10,
    Role = 11,
    XmlIndex = 12,
    User = 13,
    Assembly = 14,
    FulltextIndex = 15,
    MessageType = 16,
    Queue = 17,
    Contract = 18,
    Service = 19,
    Unknown = 20,
};

// Whether a create statement took over an earlier drop of the same object.
enum class TDropAssociation : quint8 { None = 0, Associated = 1, NotAssociated = 2 };

// "Drop", "Create", "Unknown"; "?" for any other value.
QString OperationKindText(TScriptOperationKind kind);
// "Procedure", "View", "Table", ...; empty for the kinds that have no text.
QString ObjectTypeText(TScriptObjectType type);

// One CREATE or DROP statement of a script, in script order.
class TScriptOperation
{
public:
    TScriptOperation() = default;
    // Copies every field; the name, the texts and the SET options are copies of their own,
    // the object is shared (the structure that holds it owns it).
    TScriptOperation(const TScriptOperation &) = default;
    TScriptOperation &operator=(const TScriptOperation &) = default;

private:
    // First, so that the flag and the small fields below share one word: a script has an
    // operation per statement.
    // The operation's own name; absent when it has none or reads its object's.
    TQFOwned<TQFSQLObjectName> m_name;
    bool m_sharesObjectName = false;

public:
    // The system table dtproperties.
    bool IsSystemObject = false;
    TDropAssociation DropAssociation = TDropAssociation::None;
    TScriptOperationKind OperationKind = TScriptOperationKind::Unknown;
    TScriptObjectType ObjectType = TScriptObjectType::Unknown;
    // The statement held characters outside the ANSI code page.
    bool ContainsUnicode = false;
    // The batch that held the statement, trimmed of blanks and surrounding line breaks.
    TSQLText SQLText;
    // Statements attached to this one later in the script (CREATE FULLTEXT INDEX of a table, ...).
    TSQLText SupplementaryText;
    // The object the statement created; not owned. None for a drop. Set before the operation
    // goes into a structure: from then on the operation may read its name from the object.
    TQFSQLBaseObject *Object = nullptr;
    int StartLine = -1;
    int EndLine = -1;
    int ExtraLine = -1;
    TSQLSetOptions SetOptions;

    bool IsDrop() const { return OperationKind == TScriptOperationKind::Drop; }
    bool IsCreate() const { return OperationKind == TScriptOperationKind::Create; }
    // The object name; none when the operation has none.
    const TQFSQLObjectName *ObjectName() const
    {
        return m_sharesObjectName ? Object->ObjectName.get() : m_name.get();
    }
    // The Name part of the object name; empty when the operation has none.
    QString BareName() const
    {
        const TQFSQLObjectName *name = ObjectName();
        return name ? name->Name : QString();
    }
    // The operation's own object name to change, created empty when absent. An operation that
    // read its object's name takes a copy of it first, so the object keeps its name.
    TQFSQLObjectName &Name();

    // When the object holds a name equal in every part to the operation's own, the operation
    // lets its copy go and reads the object's name from then on: it follows the object through
    // a rename. The script's CREATE statements each name the object they create, so this keeps
    // one name instead of two for nearly every operation.
    void ShareObjectName();
    bool SharesObjectName() const { return m_sharesObjectName; }
    // The operation stops reading its object's name and keeps a copy of its own again (before
    // its object goes away or is exchanged for another).
    void KeepOwnName();
    // The object is about to be freed: the operation lets it go and keeps the name it read
    // from it, taking over the object's own name record rather than a copy.
    void ReleaseObject();
    // The object is about to be freed and nothing will ask the operation for its name again
    // (a batch comparison whose tree is all that is left): the name goes as well, so that the
    // small records of the object and of its name leave their pages empty together.
    void ForgetObjectAndName();

    QString OperationKindText() const { return kestrum::OperationKindText(OperationKind); }
    QString ObjectTypeText() const { return kestrum::ObjectTypeText(ObjectType); }
};

// An object together with an index (of an operation in its list).
template <class T>
struct TObjectAndIndex
{
    T *Object = nullptr;
    int Index = -1;
};

} // namespace kestrum
