#pragma once

#include <QString>

namespace kestrum {

class TQFSQLObjectWithProperties;

// The class name of a model object as messages show it, without its namespace ("TQFSQLTable").
QString ModelClassName(const TQFSQLObjectWithProperties &object);

} // namespace kestrum
