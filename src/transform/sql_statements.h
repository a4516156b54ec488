#pragma once

#include "foundation/exceptions.h"
#include "model/statement_sink.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace kestrum {

// The statements of a change script and the statement lists every generator fills.
//
// A plain list (TQFSQLSimpleStatements) is an ordered list of statement texts, each with its
// kind. TQFSQLStatements adds batches (separated by "GO" when the script is written) and
// groups of batches (the batches one generator produced). The current (last) batch and group
// always extend to the end of the list.

// The kinds that count as drops when the drop part of a script is copied out.
bool IsDropKind(TSQLStatementKind kind);

class TQFSQLSimpleStatements : public TQFSQLStatementSink
{
public:
    struct Entry
    {
        QString Text;
        TSQLStatementKind Kind = TSQLStatementKind::skCreateObject;
    };

    TQFSQLSimpleStatements() = default;
    TQFSQLSimpleStatements(const TQFSQLSimpleStatements &) = default;
    TQFSQLSimpleStatements &operator=(const TQFSQLSimpleStatements &) = default;
    ~TQFSQLSimpleStatements() override = default;

    // Clear, then AddStatements(other).
    virtual void Assign(const TQFSQLSimpleStatements &other);
    // Appends one entry and returns its index.
    int Add(const QString &text, TSQLStatementKind kind) override;
    // Appends all entries of other.
    virtual void AddStatements(const TQFSQLSimpleStatements &other);
    // Puts one entry in front of all others.
    virtual void InsertStatement(const QString &text, TSQLStatementKind kind);
    // Puts all entries of other in front of the existing ones.
    virtual void InsertStatements(const TQFSQLSimpleStatements &other);
    // Concatenates text to the last entry; raises EQFInvalidForEmptyList on an empty list.
    virtual void AppendToLast(const QString &text);
    // Some entry holds a character whose code is above 255.
    virtual bool ContainsWideChars() const;
    void Clear() override;
    // Clear, then cut text at every delimiter and add each piece with kind.
    virtual void SplitAdd(const QString &text, const QString &delimiter, TSQLStatementKind kind);

    int Count() const { return int(m_entries.size()); }
    const QString &Text(int index) const { return m_entries.at(size_t(index)).Text; }
    TSQLStatementKind Kind(int index) const { return m_entries.at(size_t(index)).Kind; }
    const std::vector<Entry> &Entries() const { return m_entries; }
    // No entries, or exactly one with an empty text.
    bool IsEmpty() const;
    // The texts joined by separator (and one more separator after the last when asked).
    QString JoinText(const QString &separator, bool separatorAfterLast) const;
    // Replaces the content by source's entries, each with kind; "%s" in the first entry is
    // replaced by name.
    void FormatFrom(const TQFSQLSimpleStatements &source, const QString &name, TSQLStatementKind kind);
    // The texts alone.
    QStringList Texts() const;

protected:
    std::vector<Entry> m_entries;
};

// A range of entries [First, Last]; empty when Last < First.
struct TQFSQLBatch
{
    int First = -1;
    int Last = -1;
    bool IsEmpty() const { return Last < First; }
};
// A group keeps together the batches one generator produced.
struct TQFSQLBatchGroup : TQFSQLBatch
{
};

class TQFSQLStatements : public TQFSQLSimpleStatements
{
public:
    // Opens one group and one batch.
    TQFSQLStatements();
    TQFSQLStatements(const TQFSQLStatements &) = default;
    TQFSQLStatements &operator=(const TQFSQLStatements &) = default;

    void Assign(const TQFSQLSimpleStatements &other) override;
    int Add(const QString &text, TSQLStatementKind kind) override;
    // Reproduces other's groups and batches (a plain list comes as one group), then opens a
    // new group.
    void AddStatements(const TQFSQLSimpleStatements &other) override;
    // Appends a plain list into the current batch without opening anything.
    void AddStatementsToBatch(const TQFSQLSimpleStatements &other);
    void InsertStatement(const QString &text, TSQLStatementKind kind) override;
    void InsertStatements(const TQFSQLSimpleStatements &other) override;
    void Clear() override;

    // Opens a batch at the next entry unless the current batch is empty.
    void NewBatch();
    // Opens a group (unless the current one is empty), then a batch.
    void NewGroup();
    // Nothing for an empty text; otherwise NewBatch, Add, NewBatch.
    void AddAsBatch(const QString &text, TSQLStatementKind kind);
    // Copies the entries of the kinds, keeping source's batches and groups. Raises
    // EQFInvalidState "Target statement list must be empty!" when this list is not empty.
    void CopyStatementsOfKinds(const TQFSQLStatements &source, std::initializer_list<TSQLStatementKind> kinds);
    // CopyStatementsOfKinds with the drop kinds.
    void CopyDropStatements(const TQFSQLStatements &source);

    // Batches and groups, without a trailing empty one.
    int BatchCount() const;
    int GroupCount() const;
    TQFSQLBatch Batch(int index) const;
    TQFSQLBatchGroup Group(int index) const;
    // Every entry of a batch followed by lineSeparator, except the batch's last entry, which
    // is followed by batchTerminator. Empty batches write nothing.
    QString GetScriptText(const QString &batchTerminator, const QString &lineSeparator) const;
    // The script as it is written to a file: each batch closed by a line "GO", CR LF line
    // ends.
    QString ScriptText() const;

private:
    void extendCurrent();
    void copyFiltered(const TQFSQLStatements &source, const std::vector<bool> *keep);

    std::vector<TQFSQLBatch> m_batches;
    std::vector<TQFSQLBatchGroup> m_groups;
};

} // namespace kestrum
