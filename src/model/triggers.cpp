#include "model/triggers.h"

#include "foundation/exceptions.h"

namespace kestrum {

namespace {

void checkEvent(int event)
{
    if (event < 0 || event >= TTriggerEvents::Capacity)
        throw EQFIndexOutOfBounds(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                      .arg(event)
                                      .arg(TTriggerEvents::Capacity - 1));
}

} // namespace

bool TTriggerEvents::Has(int event) const
{
    checkEvent(event);
    return m_members.test(size_t(event));
}

void TTriggerEvents::Include(int event)
{
    checkEvent(event);
    m_members.set(size_t(event));
}

void TTriggerEvents::Exclude(int event)
{
    checkEvent(event);
    m_members.reset(size_t(event));
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLTrigger::Clone() const
{
    return std::make_unique<TQFSQLTrigger>(*this);
}

void TQFSQLTrigger::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    if (auto trigger = dynamic_cast<const TQFSQLTrigger *>(&source); trigger && trigger != this) {
        BodyText = trigger->BodyText;
        StatementText = trigger->StatementText;
        TableName = trigger->TableName;
        Events = trigger->Events;
        Timing = trigger->Timing;
        IsEncrypted = trigger->IsEncrypted;
        Flags = trigger->Flags;
    }
}

} // namespace kestrum
