#include "model/routines.h"

#include "model/model_text.h"

namespace kestrum {

QString ParamDirectionText(TParamDirection direction)
{
    switch (direction) {
    case TParamDirection::Unknown:
        return QStringLiteral("Unknown");
    case TParamDirection::Input:
        return QStringLiteral("Input");
    case TParamDirection::Output:
        return QStringLiteral("Output");
    }
    return QStringLiteral("?");
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLParam::Clone() const
{
    return std::make_unique<TQFSQLParam>(*this);
}

void TQFSQLParam::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLType::Assign(source);
    if (auto param = dynamic_cast<const TQFSQLParam *>(&source)) {
        Direction = param->Direction;
        m_hasDefault = param->m_hasDefault;
        m_defaultValue = param->m_defaultValue;
    }
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLProcBase::Clone() const
{
    return std::make_unique<TQFSQLProcBase>(*this);
}

void TQFSQLProcBase::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    if (auto routine = dynamic_cast<const TQFSQLProcBase *>(&source); routine && routine != this) {
        Params = routine->Params;
        SQLText = routine->SQLText;
        StatementText = routine->StatementText;
        IsEncrypted = routine->IsEncrypted;
    }
}

TQFSQLParam *TQFSQLProcBase::ParamByName(QStringView name) const
{
    for (const auto &param : Params)
        if (SameText(param->Name, name))
            return param.get();
    return nullptr;
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLStoredProc::Clone() const
{
    return std::make_unique<TQFSQLStoredProc>(*this);
}

void TQFSQLStoredProc::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLProcBase::Assign(source);
    if (auto proc = dynamic_cast<const TQFSQLStoredProc *>(&source)) {
        Recompile = proc->Recompile;
        ForReplication = proc->ForReplication;
        HasExecuteAs = proc->HasExecuteAs;
        ExecuteAsKind = proc->ExecuteAsKind;
        SetExecuteAsUser(proc->ExecuteAsUser());
    }
}

void TQFSQLStoredProc::SetExecuteAsUser(const QString &user)
{
    if (user.isEmpty())
        m_executeAsUser.Reset();
    else
        m_executeAsUser.Ensure() = user;
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLFunction::Clone() const
{
    return std::make_unique<TQFSQLFunction>(*this);
}

void TQFSQLFunction::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLProcBase::Assign(source);
    if (auto function = dynamic_cast<const TQFSQLFunction *>(&source); function && function != this) {
        SchemaBinding = function->SchemaBinding;
        ExecuteAsCaller = function->ExecuteAsCaller;
        ReturnsNullOnNull = function->ReturnsNullOnNull;
        ReturnType = function->ReturnType;
    }
}

} // namespace kestrum
