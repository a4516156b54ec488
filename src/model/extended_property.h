#pragma once

#include <QString>
#include <QStringView>
#include <memory>

namespace kestrum {

// One extended property as declared by sp_addextendedproperty. Every argument is kept exactly
// as the script wrote it: string literals keep their quotes and their N prefix, so that two
// declarations that differ only in how they were written still count as different.
//
// A property names its object through up to three levels of type and name (level 0 is the
// user or schema, level 1 the table, view, routine or type, level 2 the column, parameter,
// index, constraint or trigger). A property without any level belongs to the database.
class TQFSQLExtendedPropertyBase
{
public:
    static constexpr int LevelCount = 3;

    TQFSQLExtendedPropertyBase() = default;
    TQFSQLExtendedPropertyBase(const TQFSQLExtendedPropertyBase &) = default;
    TQFSQLExtendedPropertyBase &operator=(const TQFSQLExtendedPropertyBase &) = default;
    virtual ~TQFSQLExtendedPropertyBase() = default;

    // Deep copy with the dynamic type of this property.
    virtual std::unique_ptr<TQFSQLExtendedPropertyBase> Clone() const;

    QString PropertyName;
    QString PropertyValue;
    QString Level0Type;
    QString Level0Name;
    QString Level1Type;
    QString Level1Name;
    QString Level2Type;
    QString Level2Name;

    // The level fields by number (0 to 2); other numbers raise EQFIndexOutOfBounds.
    const QString &LevelType(int level) const;
    const QString &LevelName(int level) const;
    void SetLevel(int level, const QString &type, const QString &name);

    // The level fields with their literal quotes removed (N'table' and 'table' both give table).
    QString UnquotedLevelType(int level) const;
    QString UnquotedLevelName(int level) const;
    QString UnquotedLevel0Type() const { return UnquotedLevelType(0); }
    QString UnquotedLevel0Name() const { return UnquotedLevelName(0); }
    QString UnquotedLevel1Type() const { return UnquotedLevelType(1); }
    QString UnquotedLevel1Name() const { return UnquotedLevelName(1); }
    QString UnquotedLevel2Type() const { return UnquotedLevelType(2); }
    QString UnquotedLevel2Name() const { return UnquotedLevelName(2); }

    // All eight arguments exactly equal.
    bool IsIdenticalTo(const TQFSQLExtendedPropertyBase &other) const;

    // "name=value Target:[0:type=name;1:type=name;2:type=name]" over the levels whose type is
    // set. Identifies the property in messages and when property lists are compared.
    QString KeyText() const;
    // "name|" followed by "type=name" of every level; two declarations of the same property on
    // the same object give the same key whatever their values.
    QString LookupKey() const;
    // The unquoted name of the first level whose unquoted type is type (case ignored); empty
    // when no level has that type.
    QString LevelNameFor(QStringView type) const;

    // The level arguments of a system procedure call: "type, name" of every level up to the
    // last one that is given, joined by ", ". A missing type or name is written NULL so that
    // the later arguments keep their positions.
    QString LevelArguments() const;
    QString AddSQL() const;
    QString DropSQL() const;
    QString UpdateSQL() const;

    // One argument of a generated sp_*extendedproperty call. A string literal is written again
    // with its quotes doubled (N'…' when it was written N'…' or holds a character above
    // U+00FF), an empty argument is NULL, a number or NULL stays as written, and anything else
    // is enclosed as a string literal, so that no script text can change what the call does.
    static QString ArgumentSQL(const QString &written);
};

class TQFSQLExtendedProperty : public TQFSQLExtendedPropertyBase
{
public:
    using TQFSQLExtendedPropertyBase::TQFSQLExtendedPropertyBase;
    std::unique_ptr<TQFSQLExtendedPropertyBase> Clone() const override;
};

} // namespace kestrum
