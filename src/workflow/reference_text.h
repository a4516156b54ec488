#pragma once

#include <QString>

// The text form of a comparison reference, as far as the command line needs it: a script file
// name, or a database as "||" server "|" database "|" script file, optionally followed by
// "|" login "|" password.
namespace kestrum {

struct ReferenceParts
{
    QString Server;
    QString Database;
    QString ScriptFile;
    QString Login;
    QString Password;

    bool IsDatabase() const { return !Server.isEmpty() && !Database.isEmpty(); }
};

ReferenceParts ParseReferenceText(const QString &text);
QString BuildReferenceText(const ReferenceParts &parts);

// A reference given on the command line with its script file made absolute against the folder
// the program was started in, so that it still names the same file when the current folder
// changes later.
QString NormaliseReferenceText(const QString &text, const QString &currentFolder);

// The text with the password of a database reference replaced by "(removed)"; any other text
// comes back unchanged. Used wherever a command line is shown or written.
QString MaskReferencePassword(const QString &text);

} // namespace kestrum
