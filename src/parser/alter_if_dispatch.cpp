// ALTER and IF at the start of a statement.
#include "parser/sql_parser.h"

namespace kestrum {

void TDBSQLParser::ParseAlter()
{
    ParseAlterTable();
}

// The existence tests around statements are not read yet: the whole batch is kept as an
// unknown statement, so that it is still compared as text.
void TDBSQLParser::ParseIf()
{
    SkipAsUnknownObject();
}

} // namespace kestrum
