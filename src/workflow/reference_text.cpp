#include "workflow/reference_text.h"

#include <QDir>

namespace kestrum {

namespace {

const QLatin1String kDatabaseMark("||");
constexpr QChar kBar = QLatin1Char('|');

// Splits off the part before the first bar; with no bar left the whole remainder is the part.
QString takeField(QString &rest)
{
    const qsizetype bar = rest.indexOf(kBar);
    QString part;
    if (bar < 0) {
        part = rest;
        rest.clear();
    } else {
        part = rest.left(bar);
        rest = rest.mid(bar + 1);
    }
    return part.trimmed();
}

} // namespace

ReferenceParts ParseReferenceText(const QString &text)
{
    ReferenceParts parts;
    parts.ScriptFile = text;
    if (text.size() > 2 && text.startsWith(kDatabaseMark)) {
        QString rest = text.mid(2).trimmed();
        parts.Server = takeField(rest);
        parts.Database = takeField(rest);
        parts.ScriptFile = takeField(rest);
        parts.Login = takeField(rest);
        // Whatever follows is the password, bars included.
        parts.Password = rest.trimmed();
    }
    return parts;
}

QString BuildReferenceText(const ReferenceParts &parts)
{
    if (!parts.IsDatabase())
        return parts.ScriptFile;
    QString text = QStringLiteral("|| ") + parts.Server + QStringLiteral(" | ") + parts.Database
                   + QStringLiteral(" | ") + parts.ScriptFile;
    if (!parts.Login.isEmpty() || !parts.Password.isEmpty())
        text += QStringLiteral(" | ") + parts.Login + QStringLiteral(" | ") + parts.Password;
    return text;
}

QString NormaliseReferenceText(const QString &text, const QString &currentFolder)
{
    ReferenceParts parts = ParseReferenceText(text);
    if (parts.ScriptFile.isEmpty())
        return text;
    parts.ScriptFile = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(parts.ScriptFile));
    return BuildReferenceText(parts);
}

QString MaskReferencePassword(const QString &text)
{
    // Leading blanks do not hide a reference from this check: showing "(removed)" for a
    // file name that only looks like a reference costs nothing, a shown password does.
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (text.size() - start <= 2 || QStringView(text).mid(start, 2) != kDatabaseMark)
        return text;
    // Server, database, script file and login end at the next four bars; the rest is the
    // password.
    qsizetype position = start + 2;
    for (int field = 0; field < 4; ++field) {
        position = text.indexOf(kBar, position);
        if (position < 0)
            return text;
        ++position;
    }
    if (QStringView(text).mid(position).trimmed().isEmpty())
        return text;
    return text.left(position) + QStringLiteral("(removed)");
}

} // namespace kestrum
