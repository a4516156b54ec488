#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace kestrum {

// A name a piece of T-SQL mentions: the last two parts of a dotted name (owner may be empty).
struct TMentionedName
{
    QString Owner;
    QString Name;
};

// Every object name the text mentions, each once, in the order of first mention: words and
// bracketed or double-quoted identifiers, with dotted parts joined. Comments and string
// literals are skipped; variables (@x), temporary tables (#t) and keywords that cannot name
// an object are not listed. Used to find the procedures, functions and views a routine or a
// view uses, so that a change script creates them first.
std::vector<TMentionedName> MentionedNames(QStringView text);

// "owner.name" folded for lookups; an empty owner counts as dbo.
QString ObjectKey(const QString &owner, const QString &name);

} // namespace kestrum
