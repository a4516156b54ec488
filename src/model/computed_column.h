#pragma once

#include <QString>
#include <QStringList>

namespace kestrum {

// The expression of a computed column: as written, and normalised for comparison (redundant
// parentheses and blanks removed), with the functions it calls. The parser's computed-column
// reader fills it; the column that owns it copies it with itself.
class TQFComputedColumnDefn
{
public:
    QString Text;
    QString NormalizedText;
    // The functions called, each once, spelled as first written.
    QStringList FunctionNames;
    // The same names lower-cased; keeps FunctionNames free of repeats.
    QStringList FunctionNamesLower;

    void Assign(const TQFComputedColumnDefn &source) { *this = source; }
    // Records a called function unless it is already listed (case ignored).
    void AddFunctionName(const QString &name);
    void Clear();
};

} // namespace kestrum
