#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrum {

// The enumerated SQL Server versions. sv2005 stands for 2005 and newer.
enum class TMSSQLVersionCode : quint8 { svUnknown = 0, svNone = 1, sv65 = 2, sv70 = 3, sv2000 = 4, sv2005 = 5 };

// A SQL Server version: one of the enumerated codes, or a version known only by its text
// (a newer server or library version reported by name).
class TMSSQLVersion
{
public:
    TMSSQLVersion() = default;
    TMSSQLVersion(TMSSQLVersionCode code) : m_code(quint8(code)) {}
    static TMSSQLVersion FromCodeValue(quint8 code);
    static TMSSQLVersion FromText(const QString &text);
    // "svUnknown" .. "sv2005" give the enumerated version (exact comparison); any other name
    // gives a version known only by that text.
    static TMSSQLVersion FromName(const QString &name);

    bool Known() const { return m_known; }
    // Meaningful when Known().
    quint8 CodeValue() const { return m_code; }
    TMSSQLVersionCode Code() const { return TMSSQLVersionCode(m_code); }
    bool Is(TMSSQLVersionCode code) const { return m_known && m_code == quint8(code); }
    // Meaningful when not Known().
    const QString &Text() const { return m_text; }

    // The stored form: "svUnknown" .. "sv2005", "???" for any other code, the text when not known.
    QString Name() const;
    // The shown form: "Unknown", "Undetermined", "Version 6.5", "Version 7.0", "Version 2000",
    // "Version 2005", "Unsupported" for any other code, the text when not known.
    QString Caption() const;

    friend bool operator==(const TMSSQLVersion &a, const TMSSQLVersion &b)
    {
        if (a.m_known != b.m_known)
            return false;
        return a.m_known ? a.m_code == b.m_code : a.m_text == b.m_text;
    }

private:
    bool m_known = true;
    quint8 m_code = quint8(TMSSQLVersionCode::svUnknown);
    QString m_text;
};

} // namespace kestrum
