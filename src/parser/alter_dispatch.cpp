// ALTER at the start of a statement (IF is read with the existence tests).
#include "parser/sql_parser.h"

namespace kestrum {

void TDBSQLParser::ParseAlter()
{
    if (IsAlterModuleKeyword(PeekTokenView()))
        ParseAlterModule();
    else if (!ParseUnmodelledAlter())
        ParseAlterTable();
}

} // namespace kestrum
