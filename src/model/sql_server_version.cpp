/*
 * Converts a version between its numeric code, its stored name and its shown caption. A name that
 * matches no enumerated version is carried as text, which Name and Caption then return unchanged.
 */
#include "model/sql_server_version.h"

namespace kestrum {

namespace {
// Indexed by the numeric code, as is kCaptions: both follow the order of TMSSQLVersionCode and
// have kCodeCount entries, so code 3 gives sv70 and Version 7.0.
const char *const kNames[] = {"svUnknown", "svNone", "sv65", "sv70", "sv2000", "sv2005"};
const char *const kCaptions[] = {"Unknown",     "Undetermined", "Version 6.5",
                                 "Version 7.0", "Version 2000", "Version 2005"};
constexpr quint8 kCodeCount = 6;
} // namespace

TMSSQLVersion TMSSQLVersion::FromCodeValue(quint8 code)
{
    TMSSQLVersion version;
    version.m_code = code;
    return version;
}

TMSSQLVersion TMSSQLVersion::FromText(const QString &text)
{
    TMSSQLVersion version;
    version.m_known = false;
    version.m_text = text;
    return version;
}

TMSSQLVersion TMSSQLVersion::FromName(const QString &name)
{
    for (quint8 code = 0; code < kCodeCount; ++code)
        if (name == QLatin1String(kNames[code]))
            return FromCodeValue(code);
    return FromText(name);
}

QString TMSSQLVersion::Name() const
{
    if (!m_known)
        return m_text;
    return m_code < kCodeCount ? QString::fromLatin1(kNames[m_code]) : QStringLiteral("???");
}

QString TMSSQLVersion::Caption() const
{
    if (!m_known)
        return m_text;
    return m_code < kCodeCount ? QString::fromLatin1(kCaptions[m_code]) : QStringLiteral("Unsupported");
}

} // namespace kestrum
