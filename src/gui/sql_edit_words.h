#pragma once

#include <QStringView>

namespace kestrum {

// The highlighting classes of the SQL text view's recognised words.
enum class TQFSQLWordClass : int {
    None = 0,
    Function = 1,       // built-in functions and @@ variables
    Keyword = 2,        // statements, clauses, data types and options
    SystemFunction = 3, // fn_ system functions
    Operator = 4,       // logical operators, joins, ( and )
    SystemTable = 5,    // system tables and a few system functions
};

// The class of one token (any letter case). Words of other SQL dialects that the view keeps
// plain (USING among them) are looked up first and give None.
TQFSQLWordClass GetSQLTokenType(QStringView token);

} // namespace kestrum
