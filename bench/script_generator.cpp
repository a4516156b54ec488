#include "script_generator.h"

#include "foundation/ansi_codepage.h"
#include "foundation/exceptions.h"

#include <QFile>
#include <QStringList>
#include <functional>

namespace kestrum::bench {
namespace {

// splitmix64: small, fast and the same on every platform.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int range(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }
    bool chance(double share) { return double(next() >> 11) * (1.0 / 9007199254740992.0) < share; }
    template <typename T, size_t N>
    const T &pick(const T (&items)[N])
    {
        return items[next() % N];
    }

private:
    std::uint64_t m_state;
};

using ByteSink = std::function<void(const QByteArray &)>;

// Collects lines, ends each with CR LF or (sometimes) a lone LF, and hands encoded blocks to
// the sink.
class Emitter
{
public:
    Emitter(const ScriptGeneratorOptions &options, Random &random, ByteSink sink)
        : m_options(options), m_random(random), m_sink(std::move(sink))
    {
        if (m_options.utf16)
            emitBytes(QByteArray("\xFF\xFE", 2));
    }

    void line(const QString &text)
    {
        m_buffer += text;
        m_buffer += m_random.chance(m_options.lfOnlyShare) ? QStringView(u"\n") : QStringView(u"\r\n");
        ++stats.lines;
        if (m_buffer.size() >= 64 * 1024)
            flush();
    }
    void go()
    {
        line(QStringLiteral("GO"));
        ++stats.batches;
    }
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        if (m_options.utf16) {
            QByteArray bytes(m_buffer.size() * 2, Qt::Uninitialized);
            char *out = bytes.data();
            for (QChar c : m_buffer) {
                *out++ = char(c.unicode() & 0xFF);
                *out++ = char(c.unicode() >> 8);
            }
            emitBytes(bytes);
        } else {
            emitBytes(ansi::fromUnicode(m_buffer));
        }
        m_buffer.clear();
    }
    qint64 bytesSoFar() const { return stats.bytes + m_buffer.size() * (m_options.utf16 ? 2 : 1); }

    GeneratedScriptStats stats;

private:
    void emitBytes(const QByteArray &bytes)
    {
        stats.bytes += bytes.size();
        m_sink(bytes);
    }

    const ScriptGeneratorOptions &m_options;
    Random &m_random;
    ByteSink m_sink;
    QString m_buffer;
};

const char *const kNouns[] = {"Customer", "Order",    "Product", "Invoice",  "Supplier", "Shipment",
                              "Employee", "Warehouse", "Payment", "Category", "Address",  "Contract"};
const char *const kColumnWords[] = {"Name",  "Code",   "Amount", "Status", "Created", "Modified", "Quantity",
                                    "Price", "Remark", "Email",  "Phone",  "Region",  "Rating",   "Flag"};
const char *const kTypes[] = {"[int]",           "[bigint]",         "[smallint]",   "[bit]",
                              "[nvarchar](50)",  "[varchar](255)",   "[nvarchar](max)", "[decimal](18, 2)",
                              "[datetime]",      "[uniqueidentifier]", "[money]",    "[nchar](10)",
                              "[varbinary](max)", "[float]"};
const char *const kSentences[] = {
    "Holds one row for each item the business keeps track of.",
    "Filled by the nightly import; do not edit by hand.",
    "It's the customer's own reference, as printed on their invoices.",
    "Amounts are stored in the company's base currency.",
    "Kept for compatibility with the old \"Ledger\" application.",
};

class Writer
{
public:
    Writer(const ScriptGeneratorOptions &options, ByteSink sink)
        : m_options(options), m_random(options.seed), m_out(options, m_random, std::move(sink))
    {
    }

    GeneratedScriptStats run()
    {
        header();
        int unit = 0;
        while (m_out.bytesSoFar() < m_options.targetBytes &&
               (m_options.maxTables <= 0 || unit < m_options.maxTables)) {
            ++unit;
            table(unit);
            if (m_options.views && unit % 3 == 0)
                view(unit);
            if (m_options.procedures && unit % 2 == 0)
                procedure(unit);
            if (m_options.functions && unit % 4 == 0)
                function(unit);
            if (m_options.triggers && unit % 5 == 0)
                trigger(unit);
        }
        m_out.flush();
        return m_out.stats;
    }

private:
    QString object(const QString &name) const { return QStringLiteral("[%1].[%2]").arg(m_options.schema, name); }
    QString tableName(int unit) const
    {
        return QString::fromLatin1(kNouns[unit % std::size(kNouns)]) + QString::number(unit);
    }
    QString scriptDate(int unit) const
    {
        return QStringLiteral("%1/%2/2008 %3:%4:%5")
            .arg(unit % 12 + 1, 2, 10, QLatin1Char('0'))
            .arg(unit % 28 + 1, 2, 10, QLatin1Char('0'))
            .arg(unit % 24, 2, 10, QLatin1Char('0'))
            .arg(unit % 60, 2, 10, QLatin1Char('0'))
            .arg((unit * 7) % 60, 2, 10, QLatin1Char('0'));
    }

    void header()
    {
        m_out.line(QStringLiteral("/****** Generated creation script for benchmarks ******/"));
        m_out.line(QStringLiteral("USE [BenchDb]"));
        m_out.go();
    }

    void setOptions()
    {
        m_out.line(QStringLiteral("SET ANSI_NULLS ON"));
        m_out.go();
        m_out.line(QStringLiteral("SET QUOTED_IDENTIFIER ON"));
        m_out.go();
    }

    void wrapper(const QString &catalogTest)
    {
        if (m_options.existenceWrappers)
            m_out.line(QStringLiteral("IF NOT EXISTS (") + catalogTest + QLatin1Char(')'));
    }

    // A drop-and-create script drops each object, when it exists, before creating it.
    void dropIfExists(const QString &catalogTest, const QString &statement)
    {
        if (!m_options.dropStatements)
            return;
        m_out.line(QStringLiteral("IF  EXISTS (") + catalogTest + QLatin1Char(')'));
        m_out.line(statement);
        m_out.go();
        ++m_out.stats.drops;
    }

    void table(int unit)
    {
        const QString name = tableName(unit);
        const QString full = object(name);
        dropIfExists(QStringLiteral("SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'%1') AND type in (N'U')").arg(full),
                     QStringLiteral("DROP TABLE %1").arg(full));
        m_out.line(QStringLiteral("/****** Object:  Table %1    Script Date: %2 ******/").arg(full, scriptDate(unit)));
        setOptions();
        wrapper(QStringLiteral("SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'%1') AND type in (N'U')").arg(full));
        if (m_options.existenceWrappers)
            m_out.line(QStringLiteral("BEGIN"));
        m_out.line(QStringLiteral("CREATE TABLE %1(").arg(full));
        m_out.line(QStringLiteral("\t[%1ID] [int] IDENTITY(1,1) NOT NULL,").arg(name));
        const int columns = m_random.range(m_options.minColumns, m_options.maxColumns);
        QStringList columnNames;
        const int reference = unit > 1 ? m_random.range(1, unit - 1) : 0;
        if (reference) {
            m_out.line(QStringLiteral("\t[%1ID] [int] NULL,").arg(tableName(reference)));
        }
        for (int c = 0; c < columns; ++c) {
            const QString column = QString::fromLatin1(m_random.pick(kColumnWords)) + QString::number(c + 1);
            columnNames << column;
            const char *type = m_random.pick(kTypes);
            QString text = QStringLiteral("\t[%1] %2").arg(column, QLatin1String(type));
            if (QByteArray(type).contains("char"))
                text += QStringLiteral(" COLLATE SQL_Latin1_General_CP1_CI_AS");
            const bool notNull = m_random.chance(0.4);
            text += notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
            if (notNull && m_random.chance(0.3)) {
                const bool textual = QByteArray(type).contains("char");
                text += QStringLiteral(" CONSTRAINT [DF_%1_%2]  DEFAULT (%3)")
                            .arg(name, column, textual ? QStringLiteral("N'n/a'") : QStringLiteral("(0)"));
            }
            m_out.line(text + QLatin1Char(','));
        }
        m_out.line(QStringLiteral(" CONSTRAINT [PK_%1] PRIMARY KEY CLUSTERED ").arg(name));
        m_out.line(QStringLiteral("("));
        m_out.line(QStringLiteral("\t[%1ID] ASC").arg(name));
        m_out.line(QStringLiteral(")WITH (PAD_INDEX  = OFF, STATISTICS_NORECOMPUTE  = OFF, IGNORE_DUP_KEY = OFF, "
                                  "ALLOW_ROW_LOCKS  = ON, ALLOW_PAGE_LOCKS  = ON) ON [PRIMARY]"));
        m_out.line(QStringLiteral(") ON [PRIMARY]"));
        if (m_options.existenceWrappers)
            m_out.line(QStringLiteral("END"));
        m_out.go();
        ++m_out.stats.tables;

        // A nonclustered index on one or two columns.
        const QString indexed = columnNames.at(m_random.range(0, int(columnNames.size()) - 1));
        dropIfExists(QStringLiteral("SELECT * FROM sys.indexes WHERE object_id = OBJECT_ID(N'%1') AND name = N'IX_%2_%3'")
                         .arg(full, name, indexed),
                     QStringLiteral("DROP INDEX [IX_%1_%2] ON %3 WITH ( ONLINE = OFF )").arg(name, indexed, full));
        wrapper(QStringLiteral("SELECT * FROM sys.indexes WHERE object_id = OBJECT_ID(N'%1') AND name = N'IX_%2_%3'")
                    .arg(full, name, indexed));
        m_out.line(QStringLiteral("CREATE NONCLUSTERED INDEX [IX_%1_%2] ON %3 ").arg(name, indexed, full));
        m_out.line(QStringLiteral("("));
        m_out.line(QStringLiteral("\t[%1] ASC").arg(indexed));
        m_out.line(QStringLiteral(")WITH (PAD_INDEX  = OFF, SORT_IN_TEMPDB = OFF, DROP_EXISTING = OFF, "
                                  "IGNORE_DUP_KEY = OFF, ONLINE = OFF) ON [PRIMARY]"));
        m_out.go();
        ++m_out.stats.indexes;

        if (m_random.chance(0.5)) {
            const QString checked = columnNames.first();
            wrapper(QStringLiteral("SELECT * FROM sys.check_constraints WHERE object_id = OBJECT_ID(N'[%1].[CK_%2_%3]') "
                                   "AND parent_object_id = OBJECT_ID(N'%4')")
                        .arg(m_options.schema, name, checked, full));
            m_out.line(QStringLiteral("ALTER TABLE %1  WITH CHECK ADD  CONSTRAINT [CK_%2_%3] CHECK  (([%3] IS NOT NULL))")
                           .arg(full, name, checked));
            m_out.go();
        }
        if (reference) {
            const QString target = tableName(reference);
            dropIfExists(QStringLiteral("SELECT * FROM sys.foreign_keys WHERE object_id = OBJECT_ID(N'[%1].[FK_%2_%3]') "
                                        "AND parent_object_id = OBJECT_ID(N'%4')")
                             .arg(m_options.schema, name, target, full),
                         QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT [FK_%2_%3]").arg(full, name, target));
            wrapper(QStringLiteral("SELECT * FROM sys.foreign_keys WHERE object_id = OBJECT_ID(N'[%1].[FK_%2_%3]') "
                                   "AND parent_object_id = OBJECT_ID(N'%4')")
                        .arg(m_options.schema, name, target, full));
            m_out.line(QStringLiteral("ALTER TABLE %1  WITH CHECK ADD  CONSTRAINT [FK_%2_%3] FOREIGN KEY([%3ID])")
                           .arg(full, name, target));
            m_out.line(QStringLiteral("REFERENCES %1 ([%2ID])").arg(object(target), target));
            m_out.go();
            m_out.line(QStringLiteral("ALTER TABLE %1 CHECK CONSTRAINT [FK_%2_%3]").arg(full, name, target));
            m_out.go();
            ++m_out.stats.foreignKeys;
        }
        if (m_options.extendedProperties)
            extendedProperties(unit, name, columnNames);
    }

    void extendedProperties(int unit, const QString &table, const QStringList &columns)
    {
        QString description = QString::fromLatin1(m_random.pick(kSentences));
        if (m_options.utf16 && m_options.unicodeEvery > 0 && unit % m_options.unicodeEvery == 0)
            description += QString::fromUtf16(u" \u03A9\u2192\u4E2D");
        description.replace(QLatin1Char('\''), QStringLiteral("''"));
        propertyWrapper(table, QString());
        m_out.line(QStringLiteral("EXEC sys.sp_addextendedproperty @name=N'MS_Description', @value=N'%1' , "
                                  "@level0type=N'SCHEMA',@level0name=N'%2', @level1type=N'TABLE',@level1name=N'%3'")
                       .arg(description, m_options.schema, table));
        m_out.go();
        ++m_out.stats.extendedProperties;
        const int count = std::min<int>(int(columns.size()), m_random.range(0, 3));
        for (int i = 0; i < count; ++i) {
            propertyWrapper(table, columns.at(i));
            m_out.line(QStringLiteral("EXEC sys.sp_addextendedproperty @name=N'MS_Description', @value=N'Column %1 of %2' , "
                                      "@level0type=N'SCHEMA',@level0name=N'%3', @level1type=N'TABLE',@level1name=N'%2', "
                                      "@level2type=N'COLUMN',@level2name=N'%1'")
                           .arg(columns.at(i), table, m_options.schema));
            m_out.go();
            ++m_out.stats.extendedProperties;
        }
    }

    void propertyWrapper(const QString &table, const QString &column)
    {
        if (!m_options.wrapExtendedProperties)
            return;
        const QString level2 = column.isEmpty() ? QStringLiteral("NULL,NULL")
                                                : QStringLiteral("N'COLUMN',N'%1'").arg(column);
        wrapper(QStringLiteral("SELECT * FROM sys.fn_listextendedproperty(N'MS_Description' , N'SCHEMA',N'%1', "
                               "N'TABLE',N'%2', %3)")
                    .arg(m_options.schema, table, level2));
    }

    static QString doubledQuotes(QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); }

    // A view or procedure: inside the string argument of sp_executesql under its existence
    // test, or as a plain CREATE in its own batch.
    void routine(const QString &catalogTest, const QStringList &body)
    {
        setOptions();
        if (m_options.routinesInStrings) {
            wrapper(catalogTest);
            if (m_options.existenceWrappers)
                m_out.line(QStringLiteral("BEGIN"));
            m_out.line(QStringLiteral("EXEC dbo.sp_executesql @statement = N'") + doubledQuotes(body.first()));
            for (qsizetype i = 1; i < body.size(); ++i)
                m_out.line(doubledQuotes(body.at(i)));
            m_out.line(QStringLiteral("' "));
            if (m_options.existenceWrappers)
                m_out.line(QStringLiteral("END"));
        } else {
            for (const QString &l : body)
                m_out.line(l);
        }
        m_out.go();
    }

    void view(int unit)
    {
        const QString name = QStringLiteral("v%1Summary").arg(tableName(unit));
        const QString full = object(name);
        const QString table = tableName(unit);
        dropIfExists(QStringLiteral("SELECT * FROM sys.views WHERE object_id = OBJECT_ID(N'%1')").arg(full),
                     QStringLiteral("DROP VIEW %1").arg(full));
        m_out.line(QStringLiteral("/****** Object:  View %1    Script Date: %2 ******/").arg(full, scriptDate(unit)));
        QStringList body = {
            QStringLiteral("CREATE VIEW %1").arg(full),
            QStringLiteral("AS"),
            QStringLiteral("-- Summary of %1 rows; it's read by the reports.").arg(table),
            QStringLiteral("SELECT t.[%1ID], COUNT(*) AS [Rows], N'%1' AS [Source]").arg(table),
            QStringLiteral("FROM %1 t WITH (NOLOCK)").arg(object(table)),
            QStringLiteral("WHERE t.[%1ID] > 0 /* skip the placeholder row */").arg(table),
            QStringLiteral("GROUP BY t.[%1ID]").arg(table),
        };
        routine(QStringLiteral("SELECT * FROM sys.views WHERE object_id = OBJECT_ID(N'%1')").arg(full), body);
        ++m_out.stats.views;
    }

    void procedure(int unit)
    {
        const QString table = tableName(unit);
        const QString name = QStringLiteral("usp_Get%1").arg(table);
        const QString full = object(name);
        dropIfExists(QStringLiteral("SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'%1') AND type in (N'P', N'PC')")
                         .arg(full),
                     QStringLiteral("DROP PROCEDURE %1").arg(full));
        m_out.line(QStringLiteral("/****** Object:  StoredProcedure %1    Script Date: %2 ******/").arg(full, scriptDate(unit)));
        QStringList body = {
            QStringLiteral("CREATE PROCEDURE %1").arg(full),
            QStringLiteral("\t@Id int,"),
            QStringLiteral("\t@Mode nvarchar(20) = N'default'"),
            QStringLiteral("AS"),
            QStringLiteral("BEGIN"),
            QStringLiteral("\t/* Returns one %1 row.").arg(table),
            QStringLiteral("\t   Written by the generator; the comment spans lines. */"),
            QStringLiteral("\tSET NOCOUNT ON;"),
            QStringLiteral("\tIF @Mode = N'all' -- every row"),
            QStringLiteral("\t\tSELECT * FROM %1").arg(object(table)),
            QStringLiteral("\tELSE"),
            QStringLiteral("\t\tSELECT * FROM %1 WHERE [%2ID] = @Id").arg(object(table), table),
        };
        const int extra = m_random.range(0, 6);
        for (int i = 0; i < extra; ++i)
            body << QStringLiteral("\tPRINT 'Step %1 of %2: it''s done'").arg(i + 1).arg(extra);
        body << QStringLiteral("\tIF @@ROWCOUNT = 0 RAISERROR('No %1 row for id %d', 16, 1, @Id)").arg(table);
        body << QStringLiteral("END");
        routine(QStringLiteral("SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'%1') AND type in (N'P', N'PC')")
                    .arg(full),
                body);
        ++m_out.stats.procedures;
    }

    void function(int unit)
    {
        const QString table = tableName(unit);
        const QString name = QStringLiteral("fnTotal%1").arg(table);
        const QString full = object(name);
        const QString test = QStringLiteral("SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'%1') AND type in "
                                            "(N'FN', N'IF', N'TF', N'FS', N'FT')")
                                 .arg(full);
        dropIfExists(test, QStringLiteral("DROP FUNCTION %1").arg(full));
        m_out.line(QStringLiteral("/****** Object:  UserDefinedFunction %1    Script Date: %2 ******/").arg(full, scriptDate(unit)));
        QStringList body = {
            QStringLiteral("CREATE FUNCTION %1").arg(full),
            QStringLiteral("("),
            QStringLiteral("	@Id int,"),
            QStringLiteral("	@Factor decimal(18, 2) = 1.0"),
            QStringLiteral(")"),
            QStringLiteral("RETURNS decimal(18, 2)"),
            QStringLiteral("AS"),
            QStringLiteral("BEGIN"),
            QStringLiteral("	-- The total of one %1 row; it's used by the reports.").arg(table),
            QStringLiteral("	DECLARE @Result decimal(18, 2);"),
            QStringLiteral("	SELECT @Result = COUNT(*) * @Factor FROM %1 t WHERE t.[%2ID] = @Id;").arg(object(table), table),
        };
        const int extra = m_random.range(0, 4);
        for (int i = 0; i < extra; ++i)
            body << QStringLiteral("	IF @Result > %1 SET @Result = @Result - %1; /* step %2 */").arg((i + 1) * 100).arg(i + 1);
        body << QStringLiteral("	RETURN ISNULL(@Result, 0);");
        body << QStringLiteral("END");
        routine(test, body);
        ++m_out.stats.functions;
    }

    void trigger(int unit)
    {
        const QString table = tableName(unit);
        const QString name = QStringLiteral("trg_%1_Audit").arg(table);
        const QString full = object(name);
        const QString test = QStringLiteral("SELECT * FROM sys.triggers WHERE object_id = OBJECT_ID(N'%1')").arg(full);
        dropIfExists(test, QStringLiteral("DROP TRIGGER %1").arg(full));
        m_out.line(QStringLiteral("/****** Object:  Trigger %1    Script Date: %2 ******/").arg(full, scriptDate(unit)));
        const QStringList body = {
            QStringLiteral("CREATE TRIGGER %1 ON %2").arg(full, object(table)),
            QStringLiteral("AFTER INSERT, UPDATE"),
            QStringLiteral("AS"),
            QStringLiteral("BEGIN"),
            QStringLiteral("	SET NOCOUNT ON;"),
            QStringLiteral("	/* Touches the changed rows; it's kept short. */"),
            QStringLiteral("	UPDATE t SET t.[%1ID] = i.[%1ID] FROM %2 t INNER JOIN inserted i ON i.[%1ID] = t.[%1ID]")
                .arg(table, object(table)),
            QStringLiteral("	IF UPDATE([%1ID]) PRINT 'Key of %1 changed'").arg(table),
            QStringLiteral("END"),
        };
        routine(test, body);
        ++m_out.stats.triggers;
    }

    const ScriptGeneratorOptions &m_options;
    Random m_random;
    Emitter m_out;
};

} // namespace

ScriptGenerator::ScriptGenerator(ScriptGeneratorOptions options) : m_options(std::move(options)) {}

GeneratedScriptStats ScriptGenerator::WriteFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    Writer writer(m_options, [&](const QByteArray &bytes) {
        if (file.write(bytes) != bytes.size())
            throw EInOutError(QStringLiteral("Unable to write to file \"%1\": %2").arg(path, file.errorString()));
    });
    const GeneratedScriptStats stats = writer.run();
    file.close();
    return stats;
}

QByteArray ScriptGenerator::Generate(GeneratedScriptStats *stats) const
{
    QByteArray all;
    Writer writer(m_options, [&](const QByteArray &bytes) { all += bytes; });
    const GeneratedScriptStats s = writer.run();
    if (stats)
        *stats = s;
    return all;
}

} // namespace kestrum::bench
