#pragma once

#include <QString>
#include <QStringView>

// Texts of expressions as scripts write them: defaults, check conditions, computed columns.
namespace kestrum {

// The parentheses at both ends enclose the whole text: "(1)" and "((0))", not "(1)+(2)". A
// parenthesis inside a string literal does not count.
bool EnclosedInParentheses(QStringView text);

// The text without the parentheses that enclose all of it, however many pairs: "((0))" -> "0",
// "(1)+(2)" stays as it is.
QString WithoutEnclosingParentheses(const QString &text);

} // namespace kestrum
