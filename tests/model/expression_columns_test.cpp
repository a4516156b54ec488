// Column names inside check conditions, computed columns and index filters: found where they
// stand for the column, renamed there only, the rest of the text kept as written.
#include "model/expression_columns.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(ExpressionColumns, FindsAndRenamesOnlyTheColumn)
{
    struct Case
    {
        const char *text;
        bool names;          // names the column "qty"
        const char *renamed; // with qty renamed to "amount"
    };
    const Case cases[] = {
        {"qty > 0", true, "amount > 0"},
        {"([Qty]>(0))", true, "([amount]>(0))"},
        {"\"qty\" >= 1 AND qty2 < 5", true, "[amount] >= 1 AND qty2 < 5"},
        {"qty BETWEEN 1 AND 9 OR QTY IS NULL", true, "amount BETWEEN 1 AND 9 OR amount IS NULL"},
        {"price * qty", true, "price * amount"},
        {"len(name) > 0 AND dbo.qty(price) > 0", false, nullptr},
        {"note <> 'qty' AND note LIKE N'%qty%' -- qty\n", false, nullptr},
        {"CAST(price AS qty) > 0 AND CONVERT(qty, price) > 0", false, nullptr},
        {"@qty > 0 AND t.qty > 0 /* qty */", false, nullptr},
        {"isnull(qty,(0))+[qty]", true, "isnull(amount,(0))+[amount]"},
        {"", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ExpressionNamesColumn(text, QStringLiteral("qty")), c.names);
        EXPECT_EQ(RenameColumnInExpression(text, QStringLiteral("qty"), QStringLiteral("amount")),
                  c.renamed ? QString::fromUtf8(c.renamed) : text);
    }
    // A new name that needs brackets gets them, also where the old one was bare.
    EXPECT_EQ(RenameColumnInExpression(QStringLiteral("qty > 0"), QStringLiteral("qty"), QStringLiteral("order qty]")),
              QStringLiteral("[order qty]]] > 0"));
}
