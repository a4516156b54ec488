#pragma once

#include <QString>
#include <QStringList>

namespace kestrum {

struct TAppOptions;

// The problems a comparison meets without stopping (a check condition that could not be
// read), as the lines the user sees. Every comparer that meets one adds it here and goes on;
// the comparison driver hands them to its message sink. Failures that end a comparison (a
// class or status it cannot deal with) are exceptions instead.
using TCompareProblems = QStringList;

// What every comparer is given besides the two objects: the options, what the two scripts
// say of their databases, and where problems go.
struct TCompareContext
{
    // A context of the options alone: no database collations, problems discarded (for a
    // comparison of two objects outside a comparison of structures).
    TCompareContext(const TAppOptions &options) : Options(options) {} // NOLINT: implicit on purpose
    TCompareContext(const TAppOptions &options, TCompareProblems &problems) : Options(options), Problems(&problems) {}

    const TAppOptions &Options;
    // The collations CREATE/ALTER DATABASE give the two databases; empty when a script does
    // not say. A column without COLLATE takes its database's.
    QString SourceDefaultCollation;
    QString TargetDefaultCollation;

    // The same context, its problems going to problems.
    TCompareContext ReportingTo(TCompareProblems &problems) const
    {
        TCompareContext copy(*this);
        copy.Problems = &problems;
        return copy;
    }

    void Report(const QString &problem) const
    {
        if (Problems)
            Problems->append(problem);
    }

private:
    TCompareProblems *Problems = nullptr;
};

} // namespace kestrum
