#include "model/property_target.h"

#include "model/database_structure.h"
#include "model/model_text.h"

namespace kestrum {

namespace {

class LevelReader
{
public:
    explicit LevelReader(const TQFSQLExtendedPropertyBase &property) : m_property(property) {}

    bool Has(QStringView type) const
    {
        for (int level = 0; level < TQFSQLExtendedPropertyBase::LevelCount; ++level)
            if (SameText(m_property.UnquotedLevelType(level), type))
                return true;
        return false;
    }
    QString NameOf(QStringView type) const { return m_property.LevelNameFor(type); }

private:
    const TQFSQLExtendedPropertyBase &m_property;
};

TDBConstraint *constraintNamed(const TQFSQLTableViewBase &object, const QString &name)
{
    for (const auto &constraint : object.Constraints())
        if (SameText(constraint->Name, name))
            return constraint.get();
    return nullptr;
}

// The column whose default constraint has this name.
TQFSQLField *columnWithDefault(const TQFSQLTable &table, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (int i = 0; i < table.FieldCount(); ++i) {
        TQFSQLField *field = table.FieldAt(i);
        if (field->HasDefaultValue() && SameText(field->DefaultName(), name))
            return field;
    }
    return nullptr;
}

} // namespace

// Properties are placed once the whole script is read. A module, rule, default or type dropped
// and created again later in the script stays in the structure with its first CREATE; the
// property belongs to the object that stands at the end (the server drops an object's
// properties with it), so those kinds are looked up by their last object of the name.
TQFSQLObjectWithProperties *FindPropertyTarget(const TDBStructure &structure,
                                               const TQFSQLExtendedPropertyBase &property,
                                               const std::function<void(const QString &)> &messages)
{
    const LevelReader levels(property);
    QString owner = levels.NameOf(u"user");
    if (owner.isEmpty())
        owner = levels.NameOf(u"schema");
    auto named = [&](QStringView type) { return TQFSQLObjectName(owner, levels.NameOf(type)); };
    auto notFound = [&](const char *kind) -> TQFSQLObjectWithProperties * {
        if (messages)
            messages(QLatin1String("Unable to match up extended property to target ") + QLatin1String(kind)
                     + QLatin1String(": ") + property.KeyText());
        return nullptr;
    };

    // A type is found by its name alone, of any owner.
    if (levels.Has(u"type")) {
        const QString type = levels.NameOf(u"type");
        return structure.UDDTs.Candidates(type).Last();
    }

    if (levels.Has(u"trigger")) {
        if (auto trigger = structure.Triggers.LastByName(named(u"trigger")))
            return trigger;
        return notFound("trigger");
    }

    if (levels.Has(u"table")) {
        TQFSQLTable *table = structure.TableByName(named(u"table"));
        if (!table)
            return notFound("table");
        if (levels.Has(u"column"))
            return table->FieldByName(levels.NameOf(u"column"));
        // A property of a key, check or index belongs to that constraint, where the
        // constraint comparison reads it, not to the table.
        if (levels.Has(u"constraint")) {
            const QString name = levels.NameOf(u"constraint");
            if (TDBConstraint *constraint = constraintNamed(*table, name))
                return constraint;
            // A named default is kept on its column, not as a constraint of its own: the
            // column carries the default's properties. Their levels still name the
            // constraint, so they script back as declared and never match a property of the
            // column itself.
            return columnWithDefault(*table, name);
        }
        if (levels.Has(u"index"))
            return constraintNamed(*table, levels.NameOf(u"index"));
        return table;
    }

    if (levels.Has(u"rule")) {
        if (auto rule = structure.Rules.LastByName(named(u"rule")))
            return rule;
        return notFound("rule");
    }

    if (levels.Has(u"default")) {
        if (auto value = structure.Defaults.LastByName(named(u"default")))
            return value;
        return notFound("default");
    }

    if (levels.Has(u"view")) {
        if (auto view = structure.Views.LastByName(named(u"view")))
            return view;
        return notFound("view");
    }

    if (levels.Has(u"procedure")) {
        TQFSQLStoredProc *proc = structure.StoredProcs.LastByName(named(u"procedure"));
        if (!proc)
            return notFound("procedure");
        if (levels.Has(u"parameter"))
            return proc->ParamByName(levels.NameOf(u"parameter"));
        return proc;
    }

    if (levels.Has(u"function")) {
        if (auto function = structure.Functions.LastByName(named(u"function")))
            return function;
        return notFound("function");
    }

    if (levels.Has(u"xml schema collection")) {
        const TQFSQLObjectName name(levels.NameOf(u"schema"), levels.NameOf(u"xml schema collection"));
        if (auto collection = structure.XmlSchemaCollectionByName(name))
            return collection;
        return notFound("xml schema collection");
    }

    if (levels.Has(u"schema")) {
        if (auto schema = structure.SchemaByName(TQFSQLObjectName(levels.NameOf(u"schema"))))
            return schema;
        return notFound("schema");
    }

    if (messages)
        messages(QLatin1String("Unable to match up extended property to target: ") + property.KeyText());
    return nullptr;
}

} // namespace kestrum
