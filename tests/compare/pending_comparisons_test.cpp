#include "compare/pending_comparisons.h"
#include "foundation/app_options.h"
#include "foundation/exceptions.h"
#include "model/script_operation.h"
#include "compare_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kestrum;
using namespace kestrum::test;
using St = TItemEqualStatus;

namespace {

// Operations without objects: a pair with the same name compares Equal, a pair with different
// names Different, so every outcome tells which pair it came from.
struct PendingList
{
    std::vector<std::unique_ptr<TScriptOperation>> operations;
    std::vector<PendingObject> pending;

    TScriptOperation *operation(const QString &name)
    {
        auto made = std::make_unique<TScriptOperation>();
        made->OperationKind = TScriptOperationKind::Create;
        made->ObjectType = TScriptObjectType::Procedure;
        made->Name().Assign(dboName(name));
        operations.push_back(std::move(made));
        return operations.back().get();
    }

    // Object i is paired with a namesake when i is even and with another name when it is odd;
    // every fifth object has two pairs (one operation compared twice).
    explicit PendingList(int count)
    {
        for (int i = 0; i < count; ++i) {
            TScriptOperation *self = operation(QStringLiteral("P%1").arg(i));
            const int pairs = i % 5 == 0 ? 2 : 1;
            for (int p = 0; p < pairs; ++p) {
                TScriptOperation *other = operation(i % 2 == 0 ? QStringLiteral("P%1").arg(i) : QStringLiteral("Q%1").arg(i));
                pending.push_back({nullptr, self, other, TDropAssociation::None, false, i});
            }
        }
    }
};

std::vector<int> takenProgress(const PendingList &list, std::vector<St> *statuses = nullptr)
{
    std::vector<int> taken;
    const TAppOptions options;
    ComparePending(list.pending, TCompareContext(options),
                   [&](const PendingObject &object, TOperationComparison comparison, const QStringList &) {
                       taken.push_back(object.progress);
                       if (statuses)
                           statuses->push_back(comparison.Record.Status);
                   });
    return taken;
}

} // namespace

TEST(ComparePending, OutcomesComeInListOrderWithTheirOwnPairs)
{
    for (int count : {3, 5000}) { // one thread, and several
        const PendingList list(count);
        std::vector<St> statuses;
        const std::vector<int> taken = takenProgress(list, &statuses);
        ASSERT_EQ(taken.size(), list.pending.size()) << count;
        for (size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i], list.pending[i].progress) << i;
            EXPECT_EQ(statuses[i], taken[i] % 2 == 0 ? St::Equal : St::Different) << i;
        }
    }
}

TEST(ComparePending, AFailureEndsTheWorkAfterTheObjectsBeforeIt)
{
    PendingList list(5000);
    // An object type no comparison knows raises an internal error.
    const size_t failing = 3333;
    list.pending[failing].operation->ObjectType = static_cast<TScriptObjectType>(200);
    size_t handed = 0;
    const TAppOptions options;
    EXPECT_THROW(ComparePending(list.pending, TCompareContext(options),
                                [&](const PendingObject &, TOperationComparison, const QStringList &) { ++handed; }),
                 EQFInternalError);
    EXPECT_EQ(handed, failing);
}
