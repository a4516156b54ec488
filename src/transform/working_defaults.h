#pragma once

#include "foundation/exceptions.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace kestrum {

class TQFSQLField;
class TQFSQLTable;
class TCompareTreeNode;

// Working defaults: the values a change script puts into the existing rows of a table when a
// column must hold a value in every row but has no default to supply one (a new NOT NULL
// column, a column that becomes NOT NULL). They are kept on the source table's column objects
// until they are cleared or the comparison is run again.

// The generation was stopped because no working defaults were supplied.
KESTRUM_DECLARE_EXCEPTION(EQFWorkingDefaultsAborted, EQFException)

// The message of a generation the user stopped by not supplying working defaults.
QString WorkingDefaultsAbortText();

// The source columns that need a working default when target is made like source:
//  - a column the target does not have: NOT NULL without default value or working default
//    (a new IDENTITY column is numbered by the server and needs no value);
//  - a column the target has: not identity, NOT NULL in the source but not in the target,
//    without default value or working default.
std::vector<TQFSQLField *> GetColumnsNeedingDefaults(const TQFSQLTable &source, const TQFSQLTable &target);

// Every column of both tables that holds a working default (the source's, then the target's
// column of the same name).
std::vector<TQFSQLField *> GetColumnsWithDefaults(const TQFSQLTable &source, const TQFSQLTable *target);

// Sets the working defaults of GetColumnsWithDefaults back to null; returns how many there were.
int ClearColumnWorkingDefaults(const TQFSQLTable &source, const TQFSQLTable *target);

// "Clear "Working Defaults"" for a node of the result tree: an object node whose operations
// hold tables, the Tables group (every child that exists on both sides) or the Full Script
// root (the same as the Tables group); nothing for other nodes. Returns the number of values
// cleared.
int ClearWorkingDefaultsForNode(const TCompareTreeNode &node);

// One row of the working-defaults grid.
struct TWorkingDefaultRow
{
    // The table's bare name.
    QString TableName;
    QString FieldName;
    // Owner and type name joined by a point when the type has an owner, then the size part.
    QString TypeText;
    // The value as typed.
    QString Text;
    // The column that receives the value; owned by the source structure.
    TQFSQLField *Field = nullptr;
};

// The rows of the working-defaults grid and the conversion of the typed texts into values.
// The grid form shows and edits the rows; the unattended run fills them automatically.
class TWorkingDefaultsGrid
{
public:
    // Empties all rows.
    void ClearRows() { m_rows.clear(); }
    // Appends a row for the column of table; the text shows the column's present working
    // default, if it has one.
    void AddColumn(const TQFSQLTable &table, TQFSQLField &column);

    int RowCount() const { return int(m_rows.size()); }
    const TWorkingDefaultRow &Row(int index) const { return m_rows.at(size_t(index)); }
    void SetText(int index, const QString &text) { m_rows.at(size_t(index)).Text = text; }

    // Fills every row with a fixed value chosen by the beginning of its type text, then
    // applies them. Returns the messages for types the fixed values do not cover ("Type not
    // handled by autodefaults option: ...") followed by the conversion errors of ApplyValues.
    // errors receives the conversion errors alone.
    QStringList FillAutoDefaults(QStringList &errors);

    // Converts every row's text and stores it as its column's working default. A row whose
    // text does not convert keeps the previous value; the result holds one message per such
    // row (empty when all converted). Rows that converted keep their new values.
    QStringList ApplyValues();

    // The conversion of one typed text for a column, by the column's type:
    //  user-defined type: the text as typed (an SQL expression);
    //  varchar, char, text and the types without a rule below: '...' with every ' doubled;
    //  nvarchar, nchar, ntext: N'...' with every ' doubled;
    //  money, real, float, numeric, decimal: a floating-point number ("." or the locale's
    //  decimal separator accepted);
    //  bit, tinyint, smallint, int: a 32-bit integer; bigint: a 64-bit integer;
    //  datetime2, datetime, smalldatetime: a date and time, ISO 8601 (2024-03-01,
    //  2024-03-01 14:30, 2024-03-01T14:30:00.000) or the locale's date formats.
    // An invalid variant and a message in error when the text does not convert.
    static QVariant ConvertText(const TQFSQLField &column, const QString &text, QString &error);

    // The fixed value the unattended run gives a column of that type text; unhandled is set
    // when the type is not one the fixed values cover (the value is then "1").
    static QString AutoDefaultText(const QString &typeText, bool &unhandled);

    // "Some defaults were invalid:\r\n\r\n" followed by the messages, each with a line break.
    static QString InvalidDefaultsMessage(const QStringList &errors);

private:
    std::vector<TWorkingDefaultRow> m_rows;
};

// How the change-script generator asks for working defaults. The window shows the grid form;
// the unattended run fills in the fixed values or refuses.
class TWorkingDefaultsProvider
{
public:
    virtual ~TWorkingDefaultsProvider() = default;
    // The grid holds one row per column that needs a value. True when values were supplied and
    // applied; false when the user cancelled. May raise an exception with a message to end the
    // generation (values that cannot be converted in an unattended run).
    virtual bool SupplyWorkingDefaults(TWorkingDefaultsGrid &grid) = 0;
};

// The provider of an unattended run. With acceptProposed (-autodefaults) the fixed values are
// taken without asking: the messages about unhandled types go to messages, and values that do
// not convert end the generation with EQFKestrumGeneral and the conversion messages. Without
// it nobody can type values, so the generation ends with EQFWorkingDefaultsAborted naming the
// columns that need them.
class TUnattendedWorkingDefaults : public TWorkingDefaultsProvider
{
public:
    explicit TUnattendedWorkingDefaults(bool acceptProposed,
                                        std::function<void(const QString &)> messages = {})
        : m_acceptProposed(acceptProposed), m_messages(std::move(messages))
    {
    }
    bool SupplyWorkingDefaults(TWorkingDefaultsGrid &grid) override;

private:
    bool m_acceptProposed;
    std::function<void(const QString &)> m_messages;
};

// Asks for the working defaults of every (source, target) table pair at once: the columns of
// GetColumnsNeedingDefaults go into one grid, which the provider fills. Nothing is asked when
// no column needs a value. A provider that declines (or none at all when values are needed)
// raises EQFWorkingDefaultsAborted with WorkingDefaultsAbortText().
void AskWorkingDefaults(const std::vector<std::pair<const TQFSQLTable *, const TQFSQLTable *>> &tables,
                        TWorkingDefaultsProvider *provider);
// The same through the generator's request (TTransformContext::WorkingDefaults).
void AskWorkingDefaults(const std::vector<std::pair<const TQFSQLTable *, const TQFSQLTable *>> &tables,
                        const std::function<bool(TWorkingDefaultsGrid &grid)> &request);

} // namespace kestrum
