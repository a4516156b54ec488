#pragma once

#include "model/column_refs.h"
#include "model/rules.h"

#include <QString>
#include <memory>

namespace kestrum {

class TDBSQLParser;

// A binding read by sp_bindefault or sp_bindrule whose default or rule was not defined yet when
// the binding was read. Scripts may bind before they define, so the binding waits here until
// the whole script has been read and is then tried once more.
class TQFDeferredScriptObjectInfo
{
public:
    explicit TQFDeferredScriptObjectInfo(const QString &objectName) : ObjectName(objectName) {}
    virtual ~TQFDeferredScriptObjectInfo() = default;
    TQFDeferredScriptObjectInfo(const TQFDeferredScriptObjectInfo &) = delete;
    TQFDeferredScriptObjectInfo &operator=(const TQFDeferredScriptObjectInfo &) = delete;

    // The name of the default or rule to bind to, as the script wrote it.
    QString ObjectName;

    // Attaches the binding to its default or rule, reporting through the parser when that is
    // still missing. A binding that was attached is owned by its default or rule afterwards.
    virtual void Resolve(TDBSQLParser &parser) = 0;
};

// A default bound to a user-defined type.
class TQFDeferredUDTScriptObjectInfo : public TQFDeferredScriptObjectInfo
{
public:
    TQFDeferredUDTScriptObjectInfo(std::unique_ptr<TQFSQLUDDTRef> reference, const QString &defaultName)
        : TQFDeferredScriptObjectInfo(defaultName), Reference(std::move(reference))
    {
    }
    std::unique_ptr<TQFSQLUDDTRef> Reference;
    void Resolve(TDBSQLParser &parser) override;
};

// A default bound to a table column.
class TQFDeferredTableColScriptObjectInfo : public TQFDeferredScriptObjectInfo
{
public:
    TQFDeferredTableColScriptObjectInfo(std::unique_ptr<TQFSQLTableColumnRef> reference, const QString &defaultName)
        : TQFDeferredScriptObjectInfo(defaultName), Reference(std::move(reference))
    {
    }
    std::unique_ptr<TQFSQLTableColumnRef> Reference;
    void Resolve(TDBSQLParser &parser) override;
};

// A rule bound to a type or a column.
class TQFDeferredRuleScriptObjectInfo : public TQFDeferredScriptObjectInfo
{
public:
    TQFDeferredRuleScriptObjectInfo(std::unique_ptr<TQFSQLRuleBinding> binding, const QString &ruleName)
        : TQFDeferredScriptObjectInfo(ruleName), Binding(std::move(binding))
    {
    }
    std::unique_ptr<TQFSQLRuleBinding> Binding;
    void Resolve(TDBSQLParser &parser) override;
};

} // namespace kestrum
