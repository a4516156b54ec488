#pragma once

#include "model/sql_text.h"
#include "model/base_objects.h"
#include "model/sql_type.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace kestrum {

enum class TParamDirection : quint8 { Unknown = 0, Input = 1, Output = 2 };

// "Unknown", "Input", "Output"; "?" for any other value.
QString ParamDirectionText(TParamDirection direction);

// A parameter of a procedure or function. Name includes the leading at sign.
class TQFSQLParam : public TQFSQLType
{
public:
    // In the room the type leaves at the end of its 64 bytes, with the default's flag.
    TParamDirection Direction = TParamDirection::Unknown;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    QString DirectionText() const { return ParamDirectionText(Direction); }

    // The default value as written ("NULL" included); empty when the parameter has none.
    // Routine after routine gives its parameters the same few defaults, so the text is
    // interned.
    const QString &DefaultValue() const { return m_defaultValue.Text(); }
    // Gives the parameter a default (an empty text is a default too).
    void SetDefaultValue(const QString &value)
    {
        m_defaultValue = value;
        m_hasDefault = true;
    }
    void ClearDefaultValue()
    {
        m_defaultValue.clear();
        m_hasDefault = false;
    }
    bool HasDefault() const { return m_hasDefault; }

private:
    bool m_hasDefault = false;
    TInternedText m_defaultValue;
};

// What stored procedures and functions share: parameters and their SQL text.
class TQFSQLProcBase : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    // In declaration order.
    TQFOwnedList<TQFSQLParam> Params;
    // The routine's text as parsed; what the comparison compares. Kept packed like the
    // statement texts: it is nearly as long as the statement.
    TSQLText SQLText;
    // The whole batch that created the routine.
    TSQLText StatementText;
    bool IsEncrypted = false;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    TQFSQLParam *AddParam(std::unique_ptr<TQFSQLParam> param) { return Params.Add(std::move(param)); }
    int ParamCount() const { return Params.Count(); }
    TQFSQLParam *ParamAt(int index) const { return Params.At(index); }
    // The first parameter of that name (case ignored), or none.
    TQFSQLParam *ParamByName(QStringView name) const;
};

enum class TExecuteAsKind : quint8 { NotStated = 0, Caller = 1, Self = 2, Owner = 3, User = 4 };

class TQFSQLStoredProc : public TQFSQLProcBase
{
public:
    using TQFSQLProcBase::TQFSQLProcBase;

    bool Recompile = false;
    bool ForReplication = false;
    bool HasExecuteAs = false;
    TExecuteAsKind ExecuteAsKind = TExecuteAsKind::NotStated;
    // The user of EXECUTE AS 'user'; empty for any other form.
    const QString &ExecuteAsUser() const { return m_executeAsUser ? *m_executeAsUser : EmptyText(); }
    void SetExecuteAsUser(const QString &user);

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

private:
    // Held apart: hardly a procedure of a script names a user.
    TQFOwned<QString> m_executeAsUser;
};

class TQFSQLFunction : public TQFSQLProcBase
{
public:
    using TQFSQLProcBase::TQFSQLProcBase;

    bool SchemaBinding = false;
    bool ExecuteAsCaller = false;
    bool ReturnsNullOnNull = false;
    // May be absent. A table type for a multi-statement table-valued function; code
    // ftTableInline for an inline one.
    TQFOwned<TQFSQLType> ReturnType;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
};

} // namespace kestrum
