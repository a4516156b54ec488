#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrum {

class TQFSQLObjectName;

// How two object names relate; the text is shown in difference descriptions.
enum class TNameCompareResult : quint8 { Undetermined = 0, NotEqual = 1, Equivalent = 2, CaseDiffers = 3, Exact = 4 };

// "Undetermined", "Not Equal", "Equivalent", "Case Differs", "Exact".
QString NameCompareText(TNameCompareResult result);

// Exact: database, owner and name each exactly equal. Case Differs: equal without regard to
// case. Equivalent: one owner empty, the other dbo, names equal without regard to case.
// Not Equal otherwise.
TNameCompareResult CompareObjectNames(const TQFSQLObjectName &a, const TQFSQLObjectName &b);

// Without "[", "]" and double quotes, trimmed, upper-cased.
QString NormalisedForCompare(const QString &text);
bool SameNormalised(const QString &a, const QString &b);

// The names SQL Server gives unnamed default constraints: DF__, part of the table name, "__",
// part of the column name, "__" and eight characters (hexadecimal digits in practice).
bool IsSystemDefaultName(const QString &text);

// The text of an object's node in the result tree: "owner.Name" (owner trimmed, dbo when
// empty) when owners are shown, else the name alone.
QString TreeNodeText(const TQFSQLObjectName &name, bool showOwners);

} // namespace kestrum
