#pragma once

#include <QtGlobal>
#include <initializer_list>

namespace kestrum {

// The object groups a project selects: which groups a comparison fills and which objects the
// scripting of a live database produces. ExtendedProps affects scripting only: extended
// properties present in a script are always read and compared.
enum class TScriptGenObject : quint8 {
    sgoDefaults = 0,
    sgoFunctions = 1,
    sgoProcs = 2,
    sgoRules = 3,
    sgoTables = 4,
    sgoTriggers = 5,
    sgoUDTs = 6,
    sgoViews = 7,
    sgoExtendedProps = 8,
};

// A set of object groups.
class TScriptGenObjects
{
public:
    constexpr TScriptGenObjects() = default;
    constexpr TScriptGenObjects(std::initializer_list<TScriptGenObject> members)
    {
        for (TScriptGenObject member : members)
            m_bits |= bit(member);
    }

    // Every group, as a project that compares all types passes it.
    static constexpr TScriptGenObjects All()
    {
        TScriptGenObjects all;
        all.m_bits = (1u << 9) - 1;
        return all;
    }
    // Every group but the extended properties: what a new project selects.
    static constexpr TScriptGenObjects AllButExtendedProps()
    {
        TScriptGenObjects set = All();
        set.Exclude(TScriptGenObject::sgoExtendedProps);
        return set;
    }

    constexpr bool Has(TScriptGenObject member) const { return (m_bits & bit(member)) != 0; }
    constexpr void Include(TScriptGenObject member) { m_bits |= bit(member); }
    constexpr void Exclude(TScriptGenObject member) { m_bits &= ~bit(member); }
    constexpr void Set(TScriptGenObject member, bool on) { on ? Include(member) : Exclude(member); }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const TScriptGenObjects &) const = default;

    // Bit n stands for the member of ordinal n.
    constexpr quint32 Bits() const { return m_bits; }
    static constexpr TScriptGenObjects FromBits(quint32 bits)
    {
        TScriptGenObjects set;
        set.m_bits = bits & All().m_bits;
        return set;
    }

private:
    static constexpr quint32 bit(TScriptGenObject member) { return 1u << quint32(member); }

    quint32 m_bits = 0;
};

} // namespace kestrum
