/*
 * Covers object name masks, the XML project file, the list of recent projects and the session
 * around the open project. Loading parses the bytes into an Element tree and then copies the known
 * parts into a TKMProject; saving builds the text line by line and writes it through a QSaveFile.
 * The session keeps the working project beside a snapshot that is renewed by creating, opening and
 * saving. Bad file content is reported in TProjectFileLoad, whereas missing, unreadable or
 * unwritable files raise exceptions.
 */
#include "workflow/project.h"

#include "foundation/exceptions.h"
#include "model/object_name.h"
#include "workflow/reference_text.h"
#include "workflow/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QXmlStreamReader>
#include <vector>

namespace kestrum {

namespace {

const QString kInvalidStructure = QStringLiteral("File format appears to be invalid.  Invalid basic file structure.");

// The option ids of the project file, by object type ordinal.
const char *const kOptionIds[] = {"ScripGenDefaults", "ScripGenFunctions", "ScripGenProcs",
                                  "ScripGenRules",    "ScripGenTables",    "ScripGenTriggers",
                                  "ScripGenUDTs",     "ScripGenViews",     "ScripGenExtProps"};
// The order in which the file lists them.
constexpr TScriptGenObject kWrittenOrder[] = {
    TScriptGenObject::sgoProcs,    TScriptGenObject::sgoFunctions, TScriptGenObject::sgoTables,
    TScriptGenObject::sgoViews,    TScriptGenObject::sgoTriggers,  TScriptGenObject::sgoDefaults,
    TScriptGenObject::sgoRules,    TScriptGenObject::sgoUDTs,      TScriptGenObject::sgoExtendedProps,
};

// A simple element tree of the file.
struct Element
{
    QString Name;
    QXmlStreamAttributes Attributes;
    // Character data directly inside the element, including the white space between its children,
    // so readers of it trim.
    QString Text;
    // The reader's line once the start tag has been read; used in error texts only.
    qint64 Line = 0;
    // Each child is held by pointer, so its address stays valid while the vector grows;
    // readDocument relies on that for its stack.
    std::vector<std::unique_ptr<Element>> Children;

    // The first child of that name, case ignored.
    const Element *Child(QLatin1String name) const
    {
        // With duplicate elements the first one wins and the later ones are ignored.
        for (const auto &child : Children) {
            if (child->Name.compare(name, Qt::CaseInsensitive) == 0)
                return child.get();
        }
        return nullptr;
    }
    // A missing attribute gives an empty string; where absence matters, numberAttribute asks for
    // it explicitly.
    QString Attribute(QLatin1String name) const { return Attributes.value(name).toString(); }
};

// The load's own failure: its text becomes the error text.
struct LoadFailure
{
    // Thrown by readDocument, numberAttribute and the checks in ReadProjectFile, and caught at the
    // end of that function, so it does not reach the caller.
    QString Text;
};

// Builds the whole tree before any of it is interpreted. Malformed XML, a missing XML declaration
// and a document without a root all end in LoadFailure.
std::unique_ptr<Element> readDocument(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    std::unique_ptr<Element> root;
    // The path from the root to the innermost open element. The pointers do not own; root owns the
    // tree, and through it the children.
    std::vector<Element *> open;
    bool declared = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The version is empty when the file has no XML declaration, and such a file is
            // refused after the loop.
            declared = !xml.documentVersion().isEmpty();
            break;
        case QXmlStreamReader::StartElement: {
            if (open.empty() && root)
                throw LoadFailure{kInvalidStructure};
            auto element = std::make_unique<Element>();
            element->Name = xml.name().toString();
            element->Attributes = xml.attributes();
            element->Line = xml.lineNumber();
            // Taken before the move below empties the unique_ptr, because the stack still needs
            // the address.
            Element *raw = element.get();
            if (open.empty())
                root = std::move(element);
            else
                open.back()->Children.push_back(std::move(element));
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, for example around an entity, so
            // the pieces are appended.
            if (!open.empty())
                open.back()->Text += xml.text();
            break;
        default:
            break;
        }
    }
    // A syntax error also makes atEnd true and ends the loop, so it has to be told apart from a
    // normal end here.
    if (xml.hasError()) {
        throw LoadFailure{kInvalidStructure
                          + QStringLiteral("\r\n\r\nLine %1, column %2: %3")
                                .arg(xml.lineNumber())
                                .arg(xml.columnNumber())
                                .arg(xml.errorString())};
    }
    if (!declared || !root)
        throw LoadFailure{kInvalidStructure};
    return root;
}

// Only a missing attribute gives the fallback. One that is present but empty or not an integer
// fails the load, with its element and line named in the message.
int numberAttribute(const Element &element, QLatin1String name, int absent)
{
    if (!element.Attributes.hasAttribute(name))
        return absent;
    const QString text = element.Attribute(name);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        throw LoadFailure{QStringLiteral("File format appears to be invalid.  \"%1\" is not a valid number (attribute %2 "
                                         "of %3, line %4).")
                              .arg(text, name, element.Name)
                              .arg(element.Line)};
    }
    return value;
}

// Makes text fit for an attribute value. Apostrophes can pass unchanged because ProjectFileText
// puts the values between double quotes.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Matches the whole name, ignoring case. On a mismatch the last "*" takes one more character and
// matching resumes behind it. With "abcbd" and "a*bd", the star first takes nothing, "b" fits but
// "c" is not "d"; it then takes "b" and finally "bc", after which "bd" fits the end.
bool matchesFrom(QStringView name, QStringView mask)
{
    // Iterative wildcard match with one back-tracking point for the last "*".
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so a star in the mask is a wildcard even where the
        // name holds a star too.
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (m < mask.size()
                   && (mask[m] == QLatin1Char('?') || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            // Only the latest star needs retrying: the mask before it has already matched, and
            // whatever an earlier star could take, this one can take as well.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "abc" fits "abc*". Other mask characters left over mean no
    // match, and an empty mask fits only an empty name.
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

// Tries the bare name first and then owner.name, with dbo for an empty owner. The mask "dbo.tbl*"
// misses "tblUser" alone but fits "dbo.tblUser".
bool maskMatchesObject(const QString &mask, const QString &name, const QString &owner)
{
    if (MatchesMask(name, mask))
        return true;
    return MatchesMask((owner.isEmpty() ? QStringLiteral("dbo") : owner) + QLatin1Char('.') + name, mask);
}

} // namespace

// Writes four upper-case hex digits per UTF-16 unit, so "a*" becomes "0061002A". The result holds
// no markup characters and needs no XML escaping. DecodeProjectMask depends on the fixed width.
QString EncodeProjectMask(const QString &mask)
{
    QString out;
    out.reserve(mask.size() * 4);
    for (QChar c : mask)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString DecodeProjectMask(const QString &encoded)
{
    QString out;
    // Steps through complete groups of four; a shorter remainder at the end is ignored.
    for (qsizetype i = 0; i + 4 <= encoded.size(); i += 4) {
        bool ok = false;
        const uint code = QStringView(encoded).mid(i, 4).toUInt(&ok, 16);
        // A group that is not a hex number is dropped and decoding goes on with the next one.
        if (ok)
            out += QChar(char16_t(code));
    }
    return out;
}

bool MatchesMask(const QString &name, const QString &mask)
{
    return matchesFrom(name, mask);
}

// A name has to fit each include mask, not just one: with "tbl*" and "*log", "tblLog" passes and
// "tblUser" does not. An empty include list lets every name through to the exclude masks, where a
// single match is enough to refuse it.
bool TProjectOptions::IsIncluded(const QString &name, const QString &owner) const
{
    for (const QString &mask : IncludeMasks) {
        if (!maskMatchesObject(mask, name, owner))
            return false;
    }
    for (const QString &mask : ExcludeMasks) {
        if (maskMatchesObject(mask, name, owner))
            return false;
    }
    return true;
}

bool TProjectOptions::IsIncluded(const TQFSQLObjectName &name) const
{
    return IsIncluded(name.Name, name.Owner);
}

// The counterpart of SetDefaultProjectOptions. The two copy the same five settings in opposite
// directions, so a setting added to one belongs in the other as well.
TProjectOptions DefaultProjectOptions(const TAppOptions &options)
{
    TProjectOptions project;
    project.AllObjects = options.DefaultProjectOptionsGenAllObjects;
    project.ObjectTypes = options.DefaultProjectOptionsScriptGenObjects;
    project.IncludeMasks = options.DefaultProjectOptionsIncludeItems;
    project.ExcludeMasks = options.DefaultProjectOptionsExcludeItems;
    project.DoNotPreserveData = options.DefaultProjectOptionsDoNotPreserveDataOnTransform;
    return project;
}

void SetDefaultProjectOptions(TAppOptions &options, const TProjectOptions &project)
{
    options.DefaultProjectOptionsGenAllObjects = project.AllObjects;
    options.DefaultProjectOptionsScriptGenObjects = project.ObjectTypes;
    options.DefaultProjectOptionsIncludeItems = project.IncludeMasks;
    options.DefaultProjectOptionsExcludeItems = project.ExcludeMasks;
    options.DefaultProjectOptionsDoNotPreserveDataOnTransform = project.DoNotPreserveData;
}

// Checks run from the outside in: file access, XML form, root element, versions, then the content.
// Optional sections that are absent leave the project's initial values in place.
TProjectFileLoad ReadProjectFile(const QString &fileName, bool includeExtendedProperties)
{
    if (!QFileInfo(fileName).isFile())
        throw EQFInvalidFileName(QStringLiteral("Unable to open file \"%1\" (file doesn't exist)").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Unable to open file \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so a read that broke off shows only in the file's
    // error state.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Unable to read file \"%1\": %2").arg(fileName, file.errorString()));

    TProjectFileLoad load;
    try {
        const std::unique_ptr<Element> root = readDocument(bytes);
        // Any other XML document is not a project: opening it as an empty one would throw the
        // user's references away without a word.
        if (root->Name.compare(QLatin1String("KestrumProject"), Qt::CaseInsensitive) != 0) {
            throw LoadFailure{QStringLiteral("File format appears to be invalid.  The file is not a Kestrum project "
                                             "(its root element is \"%1\").")
                                  .arg(root->Name)};
        }
        TKMProject &project = load.Project;
        const Element *saveVersion = root->Child(QLatin1String("AppSaveVersion"));
        if (!saveVersion) {
            throw LoadFailure{
                QStringLiteral("File format appears to be invalid.  Application Version Information could not be found.")};
        }
        // Missing numbers count as 0 and are not an error; the element itself is required.
        const int major = numberAttribute(*saveVersion, QLatin1String("Major"), 0);
        const int minor = numberAttribute(*saveVersion, QLatin1String("Minor"), 0);
        const int format = numberAttribute(*saveVersion, QLatin1String("Format"), 0);
        // Version 1.1 files only ever listed the types to add to the full default set.
        if (major != 1 || minor != 1)
            project.Options.ObjectTypes = TScriptGenObjects();
        const Element *compat = root->Child(QLatin1String("LastCompatVersion"));
        if (!compat) {
            throw LoadFailure{
                QStringLiteral("File format appears to be invalid.  Compatible Version Information could not be found.")};
        }
        // Only the compatibility number decides. A file saved by version 3.0 with
        // LastCompatVersion 1.1 still passes; the saving version appears just in the message.
        if (numberAttribute(*compat, QLatin1String("Major"), 0) >= 2) {
            throw LoadFailure{QStringLiteral("Unable to load file because it was saved with a newer version of Kestrum "
                                             "(version %1.%2).")
                                  .arg(major)
                                  .arg(minor)};
        }
        if (const Element *options = root->Child(QLatin1String("Options"))) {
            for (const auto &option : options->Children) {
                if (option->Name.compare(QLatin1String("Option"), Qt::CaseInsensitive) != 0)
                    continue;
                const QString id = option->Attribute(QLatin1String("id"));
                // The value is compared exactly, unlike the element names: "true" or "1" counts as
                // off.
                const bool on = option->Attribute(QLatin1String("value")) == QLatin1String("TRUE");
                if (id == QLatin1String("ScripGenAllObjects")) {
                    project.Options.AllObjects = on;
                    continue;
                }
                // The bit is both the index into kOptionIds and the ordinal of TScriptGenObject,
                // so both orders must stay aligned. An option that is off skips the loop, and an
                // unknown id matches nothing and is ignored.
                for (int bit = 0; bit < 9 && on; ++bit) {
                    if (id == QLatin1String(kOptionIds[bit]))
                        project.Options.ObjectTypes.Include(TScriptGenObject(bit));
                }
            }
        }
        if (const Element *transform = root->Child(QLatin1String("TransformOptions"))) {
            for (const auto &option : transform->Children) {
                if (option->Name.compare(QLatin1String("TransformOption"), Qt::CaseInsensitive) == 0)
                    project.Options.DoNotPreserveData = option->Attribute(QLatin1String("value")) == QLatin1String("TRUE");
            }
        }
        if (const Element *refs = root->Child(QLatin1String("DBRefs"))) {
            if (const Element *source = refs->Child(QLatin1String("Source")))
                project.SourceRefText = source->Attribute(QLatin1String("RefText"));
            if (const Element *target = refs->Child(QLatin1String("Target")))
                project.TargetRefText = target->Attribute(QLatin1String("RefText"));
        }
        // Appends the decoded masks in file order. The text is trimmed first, since white space
        // around the digits would shift the groups of four.
        const auto readMasks = [&root](QLatin1String list, QLatin1String item, QStringList &masks) {
            if (const Element *parent = root->Child(list)) {
                for (const auto &child : parent->Children) {
                    if (child->Name.compare(item, Qt::CaseInsensitive) == 0)
                        masks.append(DecodeProjectMask(child->Text.trimmed()));
                }
            }
        };
        readMasks(QLatin1String("IncludeList"), QLatin1String("IncludeItem"), project.Options.IncludeMasks);
        readMasks(QLatin1String("ExcludeList"), QLatin1String("ExcludeItem"), project.Options.ExcludeMasks);

        // Comes after the options are read because it overrides them. A 2.1 file with format 1 or
        // no format is converted; the 2.2 files that ProjectFileText writes are not. The file on
        // disk stays unchanged until the project is saved.
        if (major == 2 && minor == 1 && format < 2) {
            if (includeExtendedProperties) {
                project.Options.AllObjects = true;
                project.Options.ObjectTypes.Include(TScriptGenObject::sgoExtendedProps);
                load.ConversionMessage = QStringLiteral(
                    "Kestrum loaded a project that is formatted using an older layout.  In order to make this new "
                    "project compatible with the new version of Kestrum, this project has been converted to the new "
                    "layout in memory.  This project has now been changed to include the option to compare and "
                    "transform extended properties.  When you save this project it will be stored in the new layout "
                    "and will no longer open in older versions of Kestrum");
            } else {
                project.Options.AllObjects = false;
                project.Options.ObjectTypes.Exclude(TScriptGenObject::sgoExtendedProps);
                load.ConversionMessage = QStringLiteral(
                    "The project file has been converted to the new file layout in memory.  Extended properties "
                    "comparison and transformation has been turned off.  This option can be turned on from the "
                    "\"Project Options\" form.");
            }
        }
        load.Ok = true;
    } catch (const LoadFailure &failure) {
        // Drops whatever was filled in before the failure, so the caller gets no half-read project
        // along with the error text.
        load = TProjectFileLoad();
        load.ErrorText = failure.Text;
    }
    return load;
}

// Produces what ReadProjectFile accepts: the XML declaration, both version elements and "TRUE" in
// capitals are all needed for a correct reload. The compatibility version 1.1 stays below the
// limit of 2 checked there. Reference texts go through MaskReferencePassword first and are escaped
// last, so that the final text is valid in an attribute.
QByteArray ProjectFileText(const TKMProject &project)
{
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")
          << QStringLiteral("<KestrumProject>")
          << QStringLiteral("  <AppSaveVersion Major=\"2\" Minor=\"2\" Format=\"4\"></AppSaveVersion>")
          << QStringLiteral("  <LastCompatVersion Major=\"1\" Minor=\"1\"></LastCompatVersion>")
          << QStringLiteral("  <TransformOptions>")
          << QStringLiteral("    <TransformOption id=\"DoNotPreserveData\" value=\"%1\"></TransformOption>")
                 .arg(boolText(project.Options.DoNotPreserveData))
          << QStringLiteral("  </TransformOptions>") << QStringLiteral("  <DBRefs>")
          << QStringLiteral("    <Source RefText=\"%1\"></Source>").arg(escaped(MaskReferencePassword(project.SourceRefText)))
          << QStringLiteral("    <Target RefText=\"%1\"></Target>").arg(escaped(MaskReferencePassword(project.TargetRefText)))
          << QStringLiteral("  </DBRefs>") << QStringLiteral("  <Options>")
          << QStringLiteral("    <Option id=\"ScripGenAllObjects\" value=\"%1\"></Option>").arg(boolText(project.Options.AllObjects));
    // Each id is looked up by the type's ordinal, not by its place in this list. The reader finds
    // options by id, so the order does not affect loading.
    for (TScriptGenObject type : kWrittenOrder) {
        lines << QStringLiteral("    <Option id=\"%1\" value=\"%2\"></Option>")
                     .arg(QLatin1String(kOptionIds[int(type)]), boolText(project.Options.ObjectTypes.Has(type)));
    }
    lines << QStringLiteral("  </Options>") << QStringLiteral("  <IncludeList>");
    for (const QString &mask : project.Options.IncludeMasks)
        lines << QStringLiteral("    <IncludeItem>") + EncodeProjectMask(mask) + QStringLiteral("</IncludeItem>");
    lines << QStringLiteral("  </IncludeList>") << QStringLiteral("  <ExcludeList>");
    for (const QString &mask : project.Options.ExcludeMasks)
        lines << QStringLiteral("    <ExcludeItem>") + EncodeProjectMask(mask) + QStringLiteral("</ExcludeItem>");
    lines << QStringLiteral("  </ExcludeList>") << QStringLiteral("</KestrumProject>");
    // Joining leaves the last line without an end, so one is added. The encoding has to agree with
    // the UTF-8 named in the declaration.
    return QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

void WriteProjectFile(const QString &fileName, const TKMProject &project)
{
    QSaveFile file(fileName);
    const QByteArray text = ProjectFileText(project);
    // The conditions run left to right and stop at the first failure. Nothing replaces an existing
    // project file before commit, so a failed save keeps the old one.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        throw EInOutError(QStringLiteral("Unable to write the project file \"%1\": %2").arg(fileName, file.errorString()));
    }
}

namespace {

// Together these form keys such as MRU/ProjectMRUList_Count and MRU/ProjectMRUList_Item_1.
const QString kMruGroup = QStringLiteral("MRU/");
const QString kMruName = QStringLiteral("ProjectMRUList");

} // namespace

// Uses the given settings if there are any, else opens the store for this call; own then keeps it
// alive until the function returns.
QStringList TQFMRUList::Items() const
{
    std::unique_ptr<QSettings> own;
    QSettings *settings = m_settings;
    if (!settings) {
        own = settings_store::OpenKey();
        settings = own.get();
    }
    QStringList items;
    // A missing or non-numeric count reads as 0 and gives an empty list.
    const int count = settings->value(QString(kMruGroup + kMruName + QStringLiteral("_Count"))).toInt();
    // Stored items are numbered from 1. Missing or empty ones are skipped, so the result can be
    // shorter than the count.
    for (int i = 1; i <= count; ++i) {
        const QVariant item = settings->value(QString(kMruGroup + QStringLiteral("%1_Item_%2").arg(kMruName).arg(i)));
        if (item.isValid() && !item.toString().isEmpty())
            items.append(item.toString());
    }
    return items;
}

// The count governs what is valid. After shrinking from three entries to two, Item_3 is still
// stored, but Items stops at 2.
void TQFMRUList::write(const QStringList &items) const
{
    std::unique_ptr<QSettings> own;
    QSettings *settings = m_settings;
    if (!settings) {
        own = settings_store::OpenKey();
        settings = own.get();
    }
    settings->setValue(QString(kMruGroup + kMruName + QStringLiteral("_Count")), int(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        settings->setValue(QString(kMruGroup + QStringLiteral("%1_Item_%2").arg(kMruName).arg(i + 1)), items.at(i));
    // Writes the changes out at once instead of leaving them to a later moment.
    settings->sync();
}

void TQFMRUList::Add(const QString &fileName)
{
    QStringList items = Items();
    // Removing the name before putting it in front moves a known file up instead of listing it
    // twice. Adding "b" to A, B, C gives b, A, C, with the new spelling kept.
    items.removeIf([&fileName](const QString &item) { return item.compare(fileName, Qt::CaseInsensitive) == 0; });
    items.prepend(fileName);
    // The newest entry is in front, so the ones used longest ago drop off the end.
    while (items.size() > kMaxEntries)
        items.removeLast();
    write(items);
}

// Ignores case as Add does; a name that is not listed leaves the entries as they were.
void TQFMRUList::Remove(const QString &fileName)
{
    QStringList items = Items();
    items.removeIf([&fileName](const QString &item) { return item.compare(fileName, Qt::CaseInsensitive) == 0; });
    write(items);
}

// Starts without a path or name, so the title shows "untitled". Both reference texts return to
// their initial state, because the defaults supply options only.
void ProjectSession::NewProject(const TProjectOptions &defaults, bool includeExtendedProperties)
{
    m_path.clear();
    m_name.clear();
    m_project = TKMProject();
    m_project.Options = defaults;
    if (includeExtendedProperties)
        m_project.Options.ObjectTypes.Include(TScriptGenObject::sgoExtendedProps);
    // Taken after extended properties are included, so that this automatic addition is part of the
    // snapshot and not a difference from it.
    m_saved = std::make_unique<TKMProject>(m_project);
    m_compared.reset();
}

// Takes a project that is already loaded; the file is not read here. The snapshot equals the
// project as passed in, including a conversion made in memory.
void ProjectSession::Opened(const QString &fileName, const TKMProject &project)
{
    setPath(fileName);
    m_project = project;
    m_saved = std::make_unique<TKMProject>(m_project);
    m_compared.reset();
}

void ProjectSession::Save(const QString &fileName)
{
    setPath(fileName);
    WriteProjectFile(fileName, m_project);
    // Reached only if the write succeeded: WriteProjectFile throws otherwise, and the older
    // snapshot remains. Unlike Opened, saving leaves m_compared untouched.
    m_saved = std::make_unique<TKMProject>(m_project);
}

QString ProjectSession::WindowTitle() const
{
    return QStringLiteral("Kestrum - ") + (m_name.isEmpty() ? QStringLiteral("untitled") : m_name);
}

// The path is made absolute so that it does not depend on a later change of the working directory.
// The name loses its folder and last suffix only: "sales.v2.xml" gives "sales.v2".
void ProjectSession::setPath(const QString &fileName)
{
    m_path = QFileInfo(fileName).absoluteFilePath();
    m_name = QFileInfo(fileName).completeBaseName();
}

} // namespace kestrum
