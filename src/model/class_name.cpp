#include "model/class_name.h"

#include "model/base_objects.h"

#include <cstdlib>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace kestrum {

namespace {

QString unqualifiedName(const std::type_info &type)
{
    const char *mangled = type.name();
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

} // namespace

QString ModelClassName(const TQFSQLObjectWithProperties &object)
{
    // The comparison asks twice per object of both structures: demangling every time took
    // about 6% of comparing two large scripts. A few dozen classes, remembered per thread (no
    // lock needed).
    thread_local std::unordered_map<std::type_index, QString> names;
    const std::type_info &type = typeid(object);
    auto found = names.find(type);
    if (found == names.end())
        found = names.emplace(type, unqualifiedName(type)).first;
    return found->second;
}

} // namespace kestrum
