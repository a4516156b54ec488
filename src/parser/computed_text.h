#pragma once

#include <QString>
#include <QStringList>

namespace kestrum {

class TQFComputedColumnDefn;
class TQFSQLField;

// The normalised form of a computed-column expression, used to compare two expressions that
// differ only in blanks, brackets and redundant parentheses: the text is split into tokens
// (string literals whole, bracketed names without their brackets, blanks dropped), every
// parenthesised group that holds a single token loses its parentheses, and the tokens are
// joined with nothing between them. The names of the functions called are recorded in the
// definition's FunctionNames (each once, as first written).
QString NormaliseComputedText(const QString &text, TQFComputedColumnDefn &definition);

// The tokens the normalised form is built from.
QStringList ComputedTextTokens(const QString &text);

// Stores the expression as written and its normalised form (the function names refilled).
void SetComputedDefinitionText(TQFComputedColumnDefn &definition, const QString &text);

// Hands the expression to the column's definition, which is renormalised only when the text
// changed.
void SetComputedText(TQFSQLField &field, const QString &text);

} // namespace kestrum
