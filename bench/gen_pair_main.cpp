// kestrum_genpair: writes the benchmarks' pair of creation scripts (10,000 objects each by
// default) for looking at large comparisons in the window.
//
//   kestrum_genpair SOURCE.sql TARGET.sql [TABLES VIEWS PROCEDURES]
#include "paired_scripts.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 && args.size() != 5) {
        std::fprintf(stderr, "usage: kestrum_genpair SOURCE.sql TARGET.sql [TABLES VIEWS PROCEDURES]\n");
        return 2;
    }
    kestrum::bench::PairedScriptShape shape;
    if (args.size() == 5) {
        shape.Tables = args[2].toInt();
        shape.Views = args[3].toInt();
        shape.Procedures = args[4].toInt();
    }
    if (!kestrum::bench::WritePairedScript(args[0], shape, false) || !kestrum::bench::WritePairedScript(args[1], shape, true)) {
        std::fprintf(stderr, "cannot write the scripts\n");
        return 1;
    }
    return 0;
}
