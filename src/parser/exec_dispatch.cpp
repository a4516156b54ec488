// EXEC: the system procedures that define or bind schema objects.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "parser/parameter_lists.h"

namespace kestrum {
namespace {


} // namespace

void TDBSQLParser::ParseExec(bool insideBegin)
{
    if (SkipKeyword(u"dbo") && !SkipKeyword(u"."))
        LogParseError(QStringLiteral("EXEC dbo \".\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(PeekTokenView().toString()));
    if (SkipKeyword(u"sys") && !SkipKeyword(u"."))
        LogParseError(QStringLiteral("EXEC sys \".\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(PeekTokenView().toString()));

    if (PeekTokenView() == u"[") {
        // A bracketed name: [dbo].[proc], [sys].[sp_addextendedproperty], ...
        QStringList parts{ReadIdentifier()};
        while (parts.size() < 4 && SkipKeyword(u"."))
            parts.append(ReadIdentifier());
        const QString procedure = parts.last();
        const QString owner = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
        if (!dispatchProcedure(procedure)) {
            if (IsKeyword(owner, u"dbo") && IsKeyword(procedure, u"aspnet_RegisterSchemaVersion"))
                readProcedureArguments();
            // The call's arguments, up to where the statement ends.
            SkipStatement(u"EXEC");
        }
    } else {
        const QString procedure = GetTokenView().toString();
        if (!dispatchProcedure(procedure)) {
            if (IsSetupProcedure(procedure)) {
                SkipStatement(u"EXEC");
            } else {
                LogParseWarning(QStringLiteral("EXEC \"SP_BINDEFAULT\"/\"SP_ADDTYPE\"/\"SP_BINDRULE\"/\"SP_ADDEXTENDEDPROPERTY\"/"
                                               "\"SP_EXECUTESQL\"/\"SP_ADDROLEMEMBER\" EXPECTED, \"%1\" FOUND INSTEAD")
                                    .arg(procedure));
                // The call ends where the next statement begins, not at GO.
                SkipStatementAsUnknown(u"EXEC");
            }
        }
    }
    // A call ended by ";" may be followed by more statements in the same batch.
    SkipKeyword(u";");
    if (insideBegin)
        SkipKeyword(u"END");
}

// The procedure's name has been consumed; false when it is none of those read here.
bool TDBSQLParser::dispatchProcedure(const QString &procedure)
{
    struct Handler
    {
        QStringView name;
        void (TDBSQLParser::*read)();
    };
    static const Handler kHandlers[] = {
        {u"SP_BINDEFAULT", &TDBSQLParser::ParseBindDefault},
        {u"SP_ADDTYPE", &TDBSQLParser::ParseAddType},
        {u"SP_BINDRULE", &TDBSQLParser::ParseBindRule},
        {u"SP_ADDEXTENDEDPROPERTY", &TDBSQLParser::ParseAddExtendedProperty},
        {u"SP_DROPEXTENDEDPROPERTY", &TDBSQLParser::ParseDropExtendedProperty},
        {u"SP_UPDATEEXTENDEDPROPERTY", &TDBSQLParser::ParseUpdateExtendedProperty},
        {u"SP_UNBINDEFAULT", &TDBSQLParser::ParseUnbindDefault},
        {u"SP_UNBINDRULE", &TDBSQLParser::ParseUnbindRule},
        {u"SP_DROPTYPE", &TDBSQLParser::ParseDropType},
        {u"SP_EXECUTESQL", &TDBSQLParser::ParseExecuteSql},
        {u"SP_ADDROLEMEMBER", &TDBSQLParser::ParseAddRoleMember},
        {u"SP_DROPROLEMEMBER", &TDBSQLParser::ParseDropRoleMember},
        {u"SP_DROPROLE", &TDBSQLParser::ParseDropRole},
        {u"SP_FULLTEXT_DATABASE", &TDBSQLParser::ParseFullTextDatabase},
        {u"SP_RENAME", &TDBSQLParser::ParseRename},
        {u"(", &TDBSQLParser::ParseExecString},
    };
    for (const Handler &handler : kHandlers) {
        if (IsKeyword(procedure, handler.name)) {
            (this->*handler.read)();
            return true;
        }
    }
    return false;
}

void TDBSQLParser::readProcedureArguments()
{
    TQFSQLParams params;
    ReadParameterList(params);
}

} // namespace kestrum
