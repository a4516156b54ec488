#include "transform/sql_statements.h"

#include <algorithm>

namespace kestrum {

bool IsDropKind(TSQLStatementKind kind)
{
    const int value = int(kind);
    return value == 2 || value == 3 || value == 9 || value == 10;
}

// --- TQFSQLSimpleStatements ---------------------------------------------------------------------

void TQFSQLSimpleStatements::Assign(const TQFSQLSimpleStatements &other)
{
    if (&other == this)
        return;
    Clear();
    AddStatements(other);
}

int TQFSQLSimpleStatements::Add(const QString &text, TSQLStatementKind kind)
{
    m_entries.push_back({text, kind});
    return int(m_entries.size()) - 1;
}

void TQFSQLSimpleStatements::AddStatements(const TQFSQLSimpleStatements &other)
{
    const std::vector<Entry> copy = other.m_entries;
    m_entries.insert(m_entries.end(), copy.begin(), copy.end());
}

void TQFSQLSimpleStatements::InsertStatement(const QString &text, TSQLStatementKind kind)
{
    m_entries.insert(m_entries.begin(), Entry{text, kind});
}

void TQFSQLSimpleStatements::InsertStatements(const TQFSQLSimpleStatements &other)
{
    const std::vector<Entry> copy = other.m_entries;
    m_entries.insert(m_entries.begin(), copy.begin(), copy.end());
}

void TQFSQLSimpleStatements::AppendToLast(const QString &text)
{
    if (m_entries.empty())
        throw EQFInvalidForEmptyList(
            QStringLiteral("No lines have been added to the list yet, therefore can't \"append to last\"."));
    m_entries.back().Text += text;
}

bool TQFSQLSimpleStatements::ContainsWideChars() const
{
    for (const Entry &entry : m_entries)
        for (QChar c : entry.Text)
            if (c.unicode() > 255)
                return true;
    return false;
}

void TQFSQLSimpleStatements::Clear()
{
    m_entries.clear();
}

void TQFSQLSimpleStatements::SplitAdd(const QString &text, const QString &delimiter, TSQLStatementKind kind)
{
    Clear();
    const QStringList pieces = delimiter.isEmpty() ? QStringList{text} : text.split(delimiter);
    for (const QString &piece : pieces)
        Add(piece, kind);
}

bool TQFSQLSimpleStatements::IsEmpty() const
{
    return m_entries.empty() || (m_entries.size() == 1 && m_entries.front().Text.isEmpty());
}

QString TQFSQLSimpleStatements::JoinText(const QString &separator, bool separatorAfterLast) const
{
    QString result;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        result += m_entries[i].Text;
        if (i + 1 < m_entries.size() || separatorAfterLast)
            result += separator;
    }
    return result;
}

void TQFSQLSimpleStatements::FormatFrom(const TQFSQLSimpleStatements &source, const QString &name,
                                        TSQLStatementKind kind)
{
    const std::vector<Entry> copy = source.m_entries;
    Clear();
    for (size_t i = 0; i < copy.size(); ++i) {
        QString text = copy[i].Text;
        if (i == 0) {
            const qsizetype at = text.indexOf(QStringLiteral("%s"));
            if (at >= 0)
                text.replace(at, 2, name);
        }
        Add(text, kind);
    }
}

QStringList TQFSQLSimpleStatements::Texts() const
{
    QStringList texts;
    texts.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        texts.append(entry.Text);
    return texts;
}

// --- TQFSQLStatements ---------------------------------------------------------------------------

TQFSQLStatements::TQFSQLStatements()
{
    m_groups.push_back({{0, -1}});
    m_batches.push_back({0, -1});
}

void TQFSQLStatements::extendCurrent()
{
    const int last = Count() - 1;
    if (m_batches.empty())
        m_batches.push_back({last, last - 1});
    if (m_groups.empty())
        m_groups.push_back({{m_batches.back().First, last - 1}});
    if (m_batches.back().First < 0)
        m_batches.back().First = 0;
    if (m_groups.back().First < 0)
        m_groups.back().First = 0;
    m_batches.back().Last = last;
    m_groups.back().Last = last;
}

void TQFSQLStatements::Assign(const TQFSQLSimpleStatements &other)
{
    if (&other == this)
        return;
    Clear();
    AddStatements(other);
}

int TQFSQLStatements::Add(const QString &text, TSQLStatementKind kind)
{
    if (m_groups.empty() || m_batches.empty()) {
        m_groups.push_back({{Count(), Count() - 1}});
        m_batches.push_back({Count(), Count() - 1});
    }
    const int index = TQFSQLSimpleStatements::Add(text, kind);
    extendCurrent();
    return index;
}

void TQFSQLStatements::NewBatch()
{
    if (!m_batches.empty() && m_batches.back().IsEmpty()) {
        m_batches.back() = {Count(), Count() - 1};
        return;
    }
    m_batches.push_back({Count(), Count() - 1});
}

void TQFSQLStatements::NewGroup()
{
    if (!m_groups.empty() && m_groups.back().IsEmpty())
        m_groups.back() = {{Count(), Count() - 1}};
    else
        m_groups.push_back({{Count(), Count() - 1}});
    NewBatch();
}

void TQFSQLStatements::AddAsBatch(const QString &text, TSQLStatementKind kind)
{
    if (text.isEmpty())
        return;
    NewBatch();
    Add(text, kind);
    NewBatch();
}

void TQFSQLStatements::copyFiltered(const TQFSQLStatements &source, const std::vector<bool> *keep)
{
    // Copy first: source may be this list.
    const std::vector<Entry> entries = source.m_entries;
    const std::vector<TQFSQLBatch> batches = source.m_batches;
    std::vector<int> groupStarts;
    for (const TQFSQLBatchGroup &group : source.m_groups)
        if (!group.IsEmpty())
            groupStarts.push_back(group.First);
    for (const TQFSQLBatch &batch : batches) {
        if (batch.IsEmpty())
            continue;
        if (std::find(groupStarts.begin(), groupStarts.end(), batch.First) != groupStarts.end())
            NewGroup();
        else
            NewBatch();
        for (int i = batch.First; i <= batch.Last; ++i)
            if (!keep || (*keep)[size_t(i)])
                Add(entries[size_t(i)].Text, entries[size_t(i)].Kind);
    }
}

void TQFSQLStatements::AddStatements(const TQFSQLSimpleStatements &other)
{
    if (const auto *structured = dynamic_cast<const TQFSQLStatements *>(&other)) {
        copyFiltered(*structured, nullptr);
    } else {
        const std::vector<Entry> entries = other.Entries();
        NewGroup();
        for (const Entry &entry : entries)
            Add(entry.Text, entry.Kind);
    }
    NewGroup();
}

void TQFSQLStatements::AddStatementsToBatch(const TQFSQLSimpleStatements &other)
{
    const std::vector<Entry> entries = other.Entries();
    for (const Entry &entry : entries)
        Add(entry.Text, entry.Kind);
}

void TQFSQLStatements::InsertStatement(const QString &text, TSQLStatementKind kind)
{
    TQFSQLStatements single;
    single.Add(text, kind);
    InsertStatements(single);
}

void TQFSQLStatements::InsertStatements(const TQFSQLSimpleStatements &other)
{
    TQFSQLStatements front;
    if (const auto *structured = dynamic_cast<const TQFSQLStatements *>(&other)) {
        front.copyFiltered(*structured, nullptr);
    } else {
        for (const Entry &entry : other.Entries())
            front.Add(entry.Text, entry.Kind);
    }
    const int shift = front.Count();
    if (shift == 0)
        return;
    std::vector<TQFSQLBatch> batches;
    std::vector<TQFSQLBatchGroup> groups;
    for (const TQFSQLBatch &batch : front.m_batches)
        if (!batch.IsEmpty())
            batches.push_back(batch);
    for (const TQFSQLBatchGroup &group : front.m_groups)
        if (!group.IsEmpty())
            groups.push_back(group);
    for (TQFSQLBatch batch : m_batches) {
        batch.First += shift;
        batch.Last += shift;
        batches.push_back(batch);
    }
    for (TQFSQLBatchGroup group : m_groups) {
        group.First += shift;
        group.Last += shift;
        groups.push_back(group);
    }
    std::vector<Entry> entries = front.m_entries;
    entries.insert(entries.end(), m_entries.begin(), m_entries.end());
    m_entries = std::move(entries);
    m_batches = std::move(batches);
    m_groups = std::move(groups);
    if (m_batches.empty())
        m_batches.push_back({Count(), Count() - 1});
    if (m_groups.empty())
        m_groups.push_back({{Count(), Count() - 1}});
}

void TQFSQLStatements::Clear()
{
    TQFSQLSimpleStatements::Clear();
    m_batches.clear();
    m_groups.clear();
    m_batches.push_back({0, -1});
    m_groups.push_back({{0, -1}});
}

void TQFSQLStatements::CopyStatementsOfKinds(const TQFSQLStatements &source,
                                             std::initializer_list<TSQLStatementKind> kinds)
{
    if (Count() != 0)
        throw EQFInvalidState(QStringLiteral("Target statement list must be empty!"));
    std::vector<bool> keep(size_t(source.Count()), false);
    for (int i = 0; i < source.Count(); ++i)
        keep[size_t(i)] = std::find(kinds.begin(), kinds.end(), source.Kind(i)) != kinds.end();
    copyFiltered(source, &keep);
}

void TQFSQLStatements::CopyDropStatements(const TQFSQLStatements &source)
{
    if (Count() != 0)
        throw EQFInvalidState(QStringLiteral("Target statement list must be empty!"));
    std::vector<bool> keep(size_t(source.Count()), false);
    for (int i = 0; i < source.Count(); ++i)
        keep[size_t(i)] = IsDropKind(source.Kind(i));
    copyFiltered(source, &keep);
}

int TQFSQLStatements::BatchCount() const
{
    int count = int(m_batches.size());
    if (count > 0 && m_batches.back().IsEmpty())
        --count;
    return count;
}

int TQFSQLStatements::GroupCount() const
{
    int count = int(m_groups.size());
    if (count > 0 && m_groups.back().IsEmpty())
        --count;
    return count;
}

TQFSQLBatch TQFSQLStatements::Batch(int index) const
{
    if (index < 0 || index >= int(m_batches.size()))
        throw EQFIndexOutOfBounds(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                      .arg(index)
                                      .arg(int(m_batches.size()) - 1));
    return m_batches[size_t(index)];
}

TQFSQLBatchGroup TQFSQLStatements::Group(int index) const
{
    if (index < 0 || index >= int(m_groups.size()))
        throw EQFIndexOutOfBounds(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                      .arg(index)
                                      .arg(int(m_groups.size()) - 1));
    return m_groups[size_t(index)];
}

QString TQFSQLStatements::GetScriptText(const QString &batchTerminator, const QString &lineSeparator) const
{
    QString text;
    for (const TQFSQLBatch &batch : m_batches) {
        if (batch.IsEmpty())
            continue;
        for (int i = batch.First; i <= batch.Last; ++i) {
            text += m_entries[size_t(i)].Text;
            text += i == batch.Last ? batchTerminator : lineSeparator;
        }
    }
    return text;
}

QString TQFSQLStatements::ScriptText() const
{
    return GetScriptText(QStringLiteral("\r\nGO\r\n"), QStringLiteral("\r\n"));
}

} // namespace kestrum
