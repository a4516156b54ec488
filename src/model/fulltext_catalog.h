#pragma once

#include "model/base_objects.h"

#include <QString>

namespace kestrum {

// A full-text catalog (CREATE FULLTEXT CATALOG).
class TQFSQLFullTextCatalog : public TQFSQLBaseObject
{
public:
    // ON FILEGROUP.
    QString FileGroup;
    // IN PATH.
    QString Path;
    // WITH ACCENT_SENSITIVITY = ON.
    bool AccentSensitive = false;
    // AS DEFAULT.
    bool IsDefault = false;
    // AUTHORIZATION.
    QString Owner;

    TQFSQLFullTextCatalog() = default;
    explicit TQFSQLFullTextCatalog(const TQFSQLObjectName &name) : TQFSQLBaseObject(name) {}

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
    // Filegroup, path and owner equal without regard to case, the same flags, and names that
    // match (two absent names match too).
    bool Equals(const TQFSQLFullTextCatalog *other) const;
    bool Equals(const TQFSQLFullTextCatalog &other) const { return Equals(&other); }
};

} // namespace kestrum
