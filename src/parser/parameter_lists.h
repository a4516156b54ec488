#pragma once

#include "foundation/exceptions.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <initializer_list>
#include <vector>

namespace kestrum {

// A system procedure's argument list that cannot be read as one (a name given twice) or a
// lookup of an argument that is not there.
KESTRUM_DECLARE_EXCEPTION(EQFSQLParamsError, EQFException)

// Selects one argument of a TQFSQLParams: by its position among all arguments, or by name.
struct TQFSQLParamValueIndex
{
    enum TKind : quint8 { ByPositionKind = 0, ByNameKind = 1 };

    quint8 Kind = ByPositionKind;
    int Position = 0;
    QString Name;

    static TQFSQLParamValueIndex ByPosition(int position) { return {ByPositionKind, position, {}}; }
    static TQFSQLParamValueIndex ByName(const QString &name) { return {ByNameKind, 0, name}; }
};

// The arguments of one procedure call, named («@rolename = N'r'») and positional alike, in the
// order written. Positions count named arguments too: in «@a = 1, 2» the 2 is at position 1.
// Parameter names are compared without regard to case, as the server compares them.
class TQFSQLParams
{
public:
    // Every value in the order written, as it stands for itself: a string literal without its
    // N and quotes, each doubled quote made one; a [bracketed] name without its brackets.
    QStringList Values;
    // The same values as written: quotes and the N of a Unicode literal kept, doubled quotes
    // kept; a delimited name as the literal N'name'.
    QStringList WrittenValues;
    // The line on which the last argument ends (-1 for a call without arguments): where a
    // message about the call belongs, the reader being past it.
    int LastLine = -1;

    // Raises EQFSQLParamsError "A value is already associated with the name "%s"" for a
    // name given before. Without written, the value stands as written.
    void AddNamed(const QString &name, const QString &value, const QString &written = QString());
    void AddPositional(const QString &value, const QString &written = QString());
    bool HasName(const QString &name) const;
    // The names given, in order.
    const QStringList &Names() const { return m_names; }
    int Count() const { return int(Values.size()); }

    // By position: the value there (EQFIndexOutOfBounds when there is none). By name: the
    // named value (EQFSQLParamsError "Invalid name index: "%s"" when absent).
    QString Value(const TQFSQLParamValueIndex &index) const;
    // The named value when the name was given, else the value at position.
    QString NamedOrPositional(const QString &name, int position) const;
    // Where in Values the argument of the parameter called name, number position of the
    // procedure's parameters, stands: given by name, or written at that position without a
    // name. -1 when the call gives it neither way.
    int IndexOf(const QString &name, int position) const;
    // The value at index as the bind procedures take a name: in quotes when it was written
    // as a string (or delimited name), without the N, doubled quotes made one; otherwise as
    // written.
    QString QuotedValue(int index) const;
    // The value at index was given without a name.
    bool IsPositional(int index) const;
    // The names given that are none of parameters, in the order written.
    QStringList UnknownNames(std::initializer_list<QStringView> parameters) const;
    void Clear();

private:
    int indexOfName(const QString &name) const;

    QStringList m_names;
    // For each name, the index of its value in Values.
    std::vector<int> m_valueIndex;
};

} // namespace kestrum
