#pragma once

#include "model/sql_constraint.h"

#include <QString>

// The texts by which constraints are described in difference reports.
namespace kestrum {

// The kind's name; for a check constraint followed by the start of its condition.
QString ShortDescription(const TQFSQLConstraint &constraint);
// The options that differ from the server defaults, comma-joined ("Pad Index, Fill Factor = 90").
QString OptionsDescription(const TQFSQLConstraint &constraint);
// "on" / "off".
QString ReplicationText(const TQFSQLConstraint &constraint);
// "Cascade None", "Cascade Delete & Update", "Set Null Delete", ...
QString CascadeDescription(const TQFSQLConstraint &constraint);
// The column names joined by ", ", with their sort orders when withOrder is set (" ASC" also
// for columns without one when withDefaultOrder is set).
QString ColumnsText(const TQFSQLConstraint &constraint, bool withOrder, bool withDefaultOrder);

} // namespace kestrum
