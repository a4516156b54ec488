#pragma once

#include "parser/shared_names.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace kestrum {


// Hands out one shared string for texts read again and again: the owner of every object, the
// columns that every table of a script has (ID, Name, ModifiedDate, rowguid, ...), the key
// columns that name them once more, and the values written alike on many objects (a check
// condition such as "([Quantity] >= 0)", a default "0", a parameter's "NULL"). Each such text
// then costs a reference, not a string.
//
// Each kind has a fixed table of slots chosen by the text's hash, each holding the last text
// that fell on it: no nodes to allocate, bounded room, and a text that recurs soon after it was
// read is nearly always still there. Names and values have tables of their own, so that the
// one value a table repeats is not pushed out by the many names around it.
class TIdentifierCache
{
public:
    TIdentifierCache();
    ~TIdentifierCache();
    TIdentifierCache(const TIdentifierCache &) = delete;
    TIdentifierCache &operator=(const TIdentifierCache &) = delete;

    // Names this cache does not hold come from names, which other readers share (when given;
    // it must outlive the cache's use).
    void ShareWith(TSharedNames *names) { m_shared = names; }

    // A string equal to the name, shared with earlier calls for the same name where possible.
    QString Get(QStringView text);
    // The same for the text of a value or condition, which may be longer than a name.
    QString GetValue(QStringView text);
    // Makes list share its storage with an equal list passed before, where there is one (the
    // columns a foreign key references: the same [Id] in table after table).
    void Share(QStringList &list);

private:
    struct Tables;
    // Made with the first text worth keeping.
    Tables &tables();
    std::unique_ptr<Tables> m_tables;
    TSharedNames *m_shared = nullptr;
    TSharedNames::Writer m_writer;
};

} // namespace kestrum
