#pragma once

namespace kestrum {

// The deepest nesting of parentheses the program follows in a script: conditions, defaults,
// computed columns and queries nested deeper are reported as "nested too deeply" rather than
// read, so that no step over script text can run out of stack or slow down with the depth.
// SQL Server itself refuses far shallower nesting.
inline constexpr int kMaxNestingDepth = 1000;

// The message of that report.
inline constexpr char kNestedTooDeeply[] = "nested too deeply";

} // namespace kestrum
