#pragma once

#include "model/sql_server_version.h"

#include <QString>

namespace kestrum {

// How identifiers are enclosed: SQL Server 6.5 knows only quoted identifiers in double
// quotes; 7.0 and later use square brackets.
enum class TQuoteStyle { DoubleQuotes, Brackets };

// Renders model objects as T-SQL for one SQL Server version: identifier quoting, string
// literals and conversion syntax follow the version. Each database structure refers to the
// scripter of its side; the change-script generators use the target's.
//
// The scripter also carries the two options that decide whether filegroups take part in
// change scripts (both must be on, as filegroups are only scripted where they are compared).
class TSQLScripter
{
public:
    explicit TSQLScripter(TMSSQLVersion version = TMSSQLVersion(TMSSQLVersionCode::sv70));
    virtual ~TSQLScripter() = default;

    static TSQLScripter Sql65() { return TSQLScripter(TMSSQLVersionCode::sv65); }
    static TSQLScripter Sql70() { return TSQLScripter(TMSSQLVersionCode::sv70); }
    static TSQLScripter Sql2005() { return TSQLScripter(TMSSQLVersionCode::sv2005); }

    const TMSSQLVersion &Version() const { return m_version; }
    void SetVersion(const TMSSQLVersion &version) { m_version = version; }

    // The quote style of the version; raises ESQLUtilError naming functionName for a version
    // that has none (unknown or undetermined).
    TQuoteStyle QuoteStyle(const QString &functionName = QStringLiteral("QuotedObjectName")) const;

    bool IncludeFileGroupsInCompare() const { return m_fileGroupsInCompare; }
    bool IncludeFileGroupsInTransform() const { return m_fileGroupsInTransform; }
    void SetIncludeFileGroups(bool inCompare, bool inTransform)
    {
        m_fileGroupsInCompare = inCompare;
        m_fileGroupsInTransform = inTransform;
    }
    // Filegroups are written into change scripts only when both options are on.
    bool IncludeFileGroups() const { return m_fileGroupsInCompare && m_fileGroupsInTransform; }

    // Shorthands for the helpers of sql_quoting.h and string_literals.h.
    QString Quoted(const QString &identifier) const;
    QString Literal(const QString &text) const;
    QString Convert(const QString &expression, const QString &typeText) const;

private:
    TMSSQLVersion m_version;
    bool m_fileGroupsInCompare = false;
    bool m_fileGroupsInTransform = false;
};

} // namespace kestrum
