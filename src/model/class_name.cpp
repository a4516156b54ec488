#include "model/class_name.h"

#include "model/base_objects.h"

#include <cstdlib>
#include <typeinfo>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace kestrum {

QString ModelClassName(const TQFSQLObjectWithProperties &object)
{
    const char *mangled = typeid(object).name();
    QString name = QString::fromLatin1(mangled);
#if defined(__GNUG__)
    int status = 0;
    if (char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status)) {
        if (status == 0)
            name = QString::fromLatin1(demangled);
        std::free(demangled);
    }
#endif
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    return scope < 0 ? name : name.mid(scope + 2);
}

} // namespace kestrum
