#pragma once

#include "foundation/exceptions.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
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
class TQFSQLParams
{
public:
    // Every value in the order written.
    QStringList Values;
    // Names are looked up without regard to case unless this is set.
    bool CaseSensitive = false;

    // Raises EQFSQLParamsError "A value is already associated with the name "%s"" for a
    // name given before.
    void AddNamed(const QString &name, const QString &value);
    void AddPositional(const QString &value);
    bool HasName(const QString &name) const;
    // The names given, in order.
    const QStringList &Names() const { return m_names; }
    int Count() const { return int(Values.size()); }

    // By position: the value there (EQFIndexOutOfBounds when there is none). By name: the
    // named value (EQFSQLParamsError "Invalid name index: "%s"" when absent).
    QString Value(const TQFSQLParamValueIndex &index) const;
    // The named value when the name was given, else the value at position.
    QString NamedOrPositional(const QString &name, int position) const;
    void Clear();

private:
    int indexOfName(const QString &name) const;

    QStringList m_names;
    // For each name, the index of its value in Values.
    std::vector<int> m_valueIndex;
};

} // namespace kestrum
