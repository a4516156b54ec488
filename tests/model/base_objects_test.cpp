#include "model/base_objects.h"
#include "model/model_exceptions.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kestrum;

TEST(BaseObjects, CopiesAreDeepAndKeepTheirType)
{
    TQFSQLBaseObject original(TQFSQLObjectName(QStringLiteral("sales"), QStringLiteral("Orders")));
    auto property = std::make_unique<TQFSQLExtendedProperty>();
    property->PropertyName = QStringLiteral("N'MS_Description'");
    original.Properties.Add(std::move(property));

    auto copy = TQFSQLBaseObject::CopyOf(&original);
    ASSERT_TRUE(copy->ObjectName);
    EXPECT_NE(copy->ObjectName.get(), original.ObjectName.get());
    EXPECT_EQ(copy->ObjectName->Owner, QStringLiteral("sales"));
    ASSERT_EQ(copy->Properties.Count(), 1);
    EXPECT_NE(copy->Properties.At(0), original.Properties.At(0));
    EXPECT_NE(dynamic_cast<TQFSQLExtendedProperty *>(copy->Properties.At(0)), nullptr);
    original.ObjectName->Name = QStringLiteral("Changed");
    EXPECT_EQ(copy->ObjectName->Name, QStringLiteral("Orders"));

    try {
        TQFSQLBaseObject::CopyOf(nullptr);
        FAIL() << "no error raised";
    } catch (const EQFCopyConstructFailure &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unable to execute copy constructor with nil object reference"));
    }
}

TEST(BaseObjects, AssignTakesWhatTheSourceKindHas)
{
    TQFSQLSimpleNamedObject source(QStringLiteral("PK_T"));
    source.IsUnnamed = true;
    source.Properties.Add(std::make_unique<TQFSQLExtendedProperty>());
    TQFSQLSimpleNamedObject target(QStringLiteral("x"));
    target.Properties.Add(std::make_unique<TQFSQLExtendedProperty>());
    target.Properties.Add(std::make_unique<TQFSQLExtendedProperty>());
    target.Assign(source);
    EXPECT_EQ(target.Name, QStringLiteral("PK_T"));
    EXPECT_TRUE(target.IsUnnamed);
    EXPECT_EQ(target.Properties.Count(), 1);
    EXPECT_EQ(target.DisplayName(), QStringLiteral("<< unnamed >>"));

    // A source of another kind gives only what both kinds share.
    TQFSQLBaseObject table(TQFSQLObjectName(QStringLiteral("T")));
    target.Assign(table);
    EXPECT_EQ(target.Name, QStringLiteral("PK_T"));
    EXPECT_EQ(target.Properties.Count(), 0);
}

TEST(BaseObjects, NameDiffersByCaseOnly)
{
    const TQFSQLBaseObject a(TQFSQLObjectName(QStringLiteral("Orders")));
    const TQFSQLBaseObject b(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("ORDERS")));
    const TQFSQLBaseObject c(TQFSQLObjectName(QStringLiteral("Orders")));
    const TQFSQLBaseObject d(TQFSQLObjectName(QString::fromUtf8("Ordérs")));
    EXPECT_TRUE(NameDiffersByCaseOnly(a, b));
    EXPECT_FALSE(NameDiffersByCaseOnly(a, c));
    EXPECT_FALSE(NameDiffersByCaseOnly(a, d));
}

TEST(OwnedList, IndexChecksAndOwnership)
{
    TQFOwnedList<TQFSQLObjectName> list;
    list.Add(std::make_unique<TQFSQLObjectName>(QStringLiteral("a")));
    list.Add(std::make_unique<TQFSQLColumnName>());
    try {
        list.At(2);
        FAIL() << "no error raised";
    } catch (const EQFIndexOutOfBounds &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Index 2 out of bounds (valid range: 0 to 1)"));
    }
    const TQFOwnedList<TQFSQLObjectName> copy(list);
    EXPECT_NE(copy.At(0), list.At(0));
    EXPECT_NE(dynamic_cast<TQFSQLColumnName *>(copy.At(1)), nullptr);
    auto taken = list.Take(0);
    EXPECT_EQ(taken->Name, QStringLiteral("a"));
    EXPECT_EQ(list.Count(), 1);
}

TEST(OwnedList, InsertTakeAndSqueezeKeepTheOrder)
{
    const auto names = [](const TQFOwnedList<TQFSQLObjectName> &list) {
        QStringList result;
        for (const auto &item : list)
            result << item->Name;
        return result.join(QLatin1Char(','));
    };
    const auto item = [](const char *name) { return std::make_unique<TQFSQLObjectName>(QString::fromUtf8(name)); };
    TQFOwnedList<TQFSQLObjectName> list;
    EXPECT_EQ(list.begin(), list.end());
    list.Insert(0, item("c"));
    list.Insert(0, item("a"));
    list.Insert(1, item("b"));
    list.Insert(3, item("e"));
    list.Insert(3, item("d"));
    EXPECT_EQ(names(list), QStringLiteral("a,b,c,d,e"));
    EXPECT_EQ(list.Take(2)->Name, QStringLiteral("c"));
    EXPECT_EQ(list.Take(3)->Name, QStringLiteral("e"));
    list.Squeeze();
    EXPECT_EQ(names(list), QStringLiteral("a,b,d"));
    list.Add(item("f"));
    EXPECT_EQ(list.Last()->Name, QStringLiteral("f"));

    TQFOwnedList<TQFSQLObjectName> copy;
    copy.Add(item("x"));
    copy = list;
    EXPECT_EQ(names(copy), QStringLiteral("a,b,d,f"));
    TQFOwnedList<TQFSQLObjectName> moved(std::move(list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(names(moved), QStringLiteral("a,b,d,f"));
    while (!moved.IsEmpty())
        moved.Remove(0);
    moved.Squeeze();
    EXPECT_EQ(moved.First(), nullptr);
    EXPECT_THROW(moved.Insert(1, item("z")), EQFIndexOutOfBounds);
}
