// The example pair in both directions: the full change script, and the script of every
// category node, read back with its target leave nothing differing.
#include "transform_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {
QString example(const char *name)
{
    return QStringLiteral(KESTRUM_SOURCE_DIR "/examples/") + QLatin1String(name);
}

// Puts the differences in a fixed order, so that a failure message reads the same whatever order
// the read-back found them in.
QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}
} // namespace

TEST(ExamplesReadBack, BothDirectionsReadBackClean)
{
    // Each script is the source once and the target once, so what one direction creates the other
    // has to drop.
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "v2 -> v1" : "v1 -> v2");
        TransformFixture f(example(forward ? "chandlery_v2.sql" : "chandlery_v1.sql"),
                           example(forward ? "chandlery_v1.sql" : "chandlery_v2.sql"), TSQLScripter::Sql2005());
        const TCompareTreeNode &root = f.comparison.Tree->Root();
        const QString script = f.fullScript();
        EXPECT_FALSE(script.isEmpty());
        const TReadBackCheck check = f.readBack(&root, script);
        EXPECT_TRUE(check.Failure.isEmpty()) << check.Failure.toStdString();
        // Compared with an empty text instead of tested for emptiness, so that a failure prints
        // the lines still differing.
        EXPECT_EQ(sorted(check.StillDiffering).join(u'\n').toStdString(), "") << script.toStdString();
        for (int i = 0; i < root.ChildCount(); ++i) {
            const TCompareTreeNode *group = root.Child(i);
            SCOPED_TRACE(group->Text.toStdString());
            const QString part = f.script(group);
            // The node that gave the partial script is passed again, as the partial script can
            // only settle the differences of its own category.
            const TReadBackCheck groupCheck = f.readBack(group, part);
            EXPECT_EQ(sorted(groupCheck.StillDiffering).join(u'\n').toStdString(), "") << part.toStdString();
        }
    }
}
