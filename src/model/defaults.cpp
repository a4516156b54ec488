#include "model/defaults.h"

#include "model/string_literals.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLDefault::Clone() const
{
    return std::make_unique<TQFSQLDefault>(*this);
}

void TQFSQLDefault::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    if (auto value = dynamic_cast<const TQFSQLDefault *>(&source); value && value != this) {
        ColumnBindings = value->ColumnBindings;
        TypeBindings = value->TypeBindings;
        ValueText = value->ValueText;
        IsString = value->IsString;
    }
}

void TQFSQLDefault::SetValue(const QString &text)
{
    const bool plain = text.size() > 1 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''));
    const bool unicode = text.size() > 2 && text.startsWith(QLatin1String("N'")) && text.endsWith(QLatin1Char('\''));
    IsString = plain || unicode;
    ValueText = IsString ? UnquoteLiteral(text) : text;
}

QString TQFSQLDefault::ValueSQL() const
{
    return IsString ? StringLiteral(ValueText, true) : ValueText;
}

} // namespace kestrum
