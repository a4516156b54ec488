/*
 * Builds one side of a script pair in memory from object numbers alone, with no random source, so
 * the same shape and side give the same text on each run. Both sides go through the same loops,
 * and the target flag switches on the edits, omissions and additions. The writer encodes the
 * finished text and stores it in one go.
 */
#include "paired_scripts.h"

#include <QFile>

namespace kestrum::bench {

namespace {

// Object i of the target differs from the source's when i % 20 == 7 (5%).
bool changed(int i) { return i % 20 == 7; }

} // namespace

QString PairedScript(const PairedScriptShape &shape, bool target)
{
    QString text;
    // An estimate that spares repeated regrowth: the default shape reserves 7,000,000 characters.
    text.reserve(qsizetype(shape.Tables) * 1100 + qsizetype(shape.Views + shape.Procedures) * 300);
    // The leading line break ends the statement's last line, so GO stands alone on its own line as
    // a batch separator.
    const QString go = QStringLiteral("\r\nGO\r\n");
    for (int i = 0; i < shape.Tables; ++i) {
        // Skips tables 11, 211, 411 and so on. Later tables keep their numbers, and no skipped
        // number is also a changed one, since 11 % 20 is not 7.
        if (target && i % 200 == 11)
            continue; // missing from the target
        const bool c = target && changed(i);
        text += QStringLiteral("CREATE TABLE [dbo].[Table%1] (\r\n"
                               "  [Id] [int] IDENTITY(1,1) NOT NULL,\r\n"
                               "  [Code] [varchar](%2) NOT NULL,\r\n"
                               "  [Name] [nvarchar](100) NULL,\r\n"
                               "  [Quantity] [int] NOT NULL CONSTRAINT [DF_Table%1_Quantity] DEFAULT (0),\r\n"
                               "  [Price] [decimal](10, 2) NULL,\r\n"
                               "  [Created] [datetime] NOT NULL,\r\n"
                               "  [ParentId] [int] NULL,\r\n"
                               "  CONSTRAINT [PK_Table%1] PRIMARY KEY CLUSTERED ([Id]),\r\n"
                               "  CONSTRAINT [CK_Table%1_Quantity] CHECK ([Quantity] >= %3)")
                    .arg(i)
                    .arg(c ? 40 : 20)
                    .arg(c ? 1 : 0);
        // Table0 has no predecessor to reference; Table5 references Table4. The comma opens this
        // fragment, so the constraint list of Table0 ends without one.
        if (i > 0)
            text += QStringLiteral(",\r\n  CONSTRAINT [FK_Table%1_Parent] FOREIGN KEY ([ParentId]) REFERENCES [dbo].[Table%2] ([Id])")
                        .arg(i)
                        .arg(i - 1);
        text += QStringLiteral("\r\n)") + go;
        text += QStringLiteral("CREATE INDEX [IX_Table%1_Code] ON [dbo].[Table%1] ([Code])").arg(i) + go;
    }
    for (int i = 0; i < shape.Views; ++i) {
        const bool c = target && changed(i);
        // The modulo spreads views over the tables: with 100 tables, View250 reads Table50. A
        // changed view selects one more column.
        text += QStringLiteral("CREATE VIEW [dbo].[View%1]\r\nAS\r\nSELECT t.[Id], t.[Code], t.[Quantity]%2\r\n"
                               "FROM [dbo].[Table%3] t\r\nWHERE t.[Quantity] > %4")
                    .arg(i)
                    .arg(c ? QStringLiteral(", t.[Price]") : QString())
                    .arg(i % shape.Tables)
                    .arg(i % 7)
                + go;
    }
    for (int i = 0; i < shape.Procedures; ++i) {
        const bool c = target && changed(i);
        text += QStringLiteral("CREATE PROCEDURE [dbo].[Proc%1]\r\n  @Id int,\r\n  @Code varchar(%2) = NULL OUTPUT\r\nAS\r\n"
                               "BEGIN\r\n  SET NOCOUNT ON\r\n  -- Reads one row of Table%3\r\n"
                               "  SELECT @Code = [Code] FROM [dbo].[Table%3] WHERE [Id] = @Id\r\nEND")
                    .arg(i)
                    .arg(c ? 30 : 20)
                    .arg(i % shape.Tables)
                + go;
    }
    // The number is fixed, whatever the shape, and the Extra prefix keeps these names apart from
    // the numbered tables.
    if (target)
        for (int i = 0; i < 50; ++i)
            text += QStringLiteral("CREATE TABLE [dbo].[Extra%1] ([Id] [int] NOT NULL)").arg(i) + go;
    return text;
}

// The file is opened before the text is built, so a bad path fails early, and without text mode,
// so the CR LF pairs are written as they are.
bool WritePairedScript(const QString &fileName, const PairedScriptShape &shape, bool target)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The generated text is plain ASCII, so Latin-1 is its Windows-1252 form.
    const QByteArray bytes = PairedScript(shape, target).toLatin1();
    // A failed write returns -1 and a partial one a smaller count; both compare unequal and give
    // false.
    return file.write(bytes) == bytes.size();
}

} // namespace kestrum::bench
