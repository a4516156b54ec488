#pragma once

#include <QString>

namespace kestrum::bench {

// How many objects of each kind a pair of scripts holds.
struct PairedScriptShape
{
    int Tables = 5000;
    int Views = 2500;
    int Procedures = 2500;
};

// One side of a pair of SSMS-style creation scripts (tables with keys, checks, defaults, foreign
// keys and an index each, views, procedures). The target differs from the source in 5% of its
// objects (column sizes, check conditions, view columns, parameter sizes), lacks 0.5% of the
// tables and has 50 tables of its own.
QString PairedScript(const PairedScriptShape &shape, bool target);

// Writes the script as Windows-1252 text; false when the file cannot be written.
bool WritePairedScript(const QString &fileName, const PairedScriptShape &shape, bool target);

} // namespace kestrum::bench
