#pragma once

#include "model/sql_text.h"
#include "model/base_objects.h"

#include <QString>
#include <QtGlobal>
#include <bitset>
#include <memory>

namespace kestrum {

enum class TTriggerTiming : quint8 { NotStated = 0, For = 1, After = 2, InsteadOf = 3 };

// The events a trigger fires on. Members 0 to 2 are INSERT, UPDATE and DELETE; the further
// members are DDL events, numbered by the parser.
class TTriggerEvents
{
public:
    static constexpr int Capacity = 120;
    static constexpr int Insert = 0;
    static constexpr int Update = 1;
    static constexpr int Delete = 2;

    // Out-of-range members raise EQFIndexOutOfBounds.
    bool Has(int event) const;
    void Include(int event);
    void Exclude(int event);
    bool IsEmpty() const { return m_members.none(); }
    int Count() const { return int(m_members.count()); }
    bool operator==(const TTriggerEvents &) const = default;

private:
    std::bitset<Capacity> m_members;
};

// A trigger on a table or view, or a DDL trigger.
class TQFSQLTrigger : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    // Trigger options (WITH APPEND, NOT FOR REPLICATION).
    static constexpr quint8 FlagWithAppend = 0x1;
    static constexpr quint8 FlagNotForReplication = 0x2;

    // The trigger body; what the comparison compares.
    QString BodyText;
    // The whole batch that created the trigger.
    TSQLText StatementText;
    // The table or view of ON.
    TQFOwned<TQFSQLObjectName> TableName;
    TTriggerEvents Events;
    TTriggerTiming Timing = TTriggerTiming::NotStated;
    bool IsEncrypted = false;
    quint8 Flags = 0;

    bool HasFlag(quint8 flag) const { return (Flags & flag) != 0; }
    void SetFlag(quint8 flag, bool on) { Flags = on ? quint8(Flags | flag) : quint8(Flags & ~flag); }

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
};

} // namespace kestrum
