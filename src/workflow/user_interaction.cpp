/*
 * Handles messages when nobody can answer: the text goes to standard error, then to the errors
 * file if one is attached, and the caller gets the answer that changes nothing.
 */
#include "workflow/user_interaction.h"

#include "foundation/exceptions.h"
#include "workflow/batch_errors_file.h"
#include "workflow/console.h"

namespace kestrum {

MessageAnswer CautiousAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    }
    // Each enumerator returns above, so this is reached only by a value cast from outside the
    // enumeration.
    return MessageAnswer::Cancel;
}

MessageAnswer ConsoleInteraction::ShowMessage(const QString &text, MessageKind kind, MessageButtons buttons,
                                              const QString &title)
{
    QString line = text;
    if (kind == MessageKind::Confirmation || buttons != MessageButtons::Ok) {
        const MessageAnswer answer = CautiousAnswer(buttons);
        line += answer == MessageAnswer::No ? QStringLiteral(" [answered No]") : QStringLiteral(" [answered Cancel]");
    }
    PrintToStderr(line);
    if (m_errorsFile) {
        try {
            // The file gets the same line as standard error, with the note on the given answer
            // included.
            m_errorsFile->AppendBlock({line});
        } catch (const EQFException &) {
            // The message is on standard error already; a full disk must not end the run here.
        }
    }
    return CautiousAnswer(buttons);
}

} // namespace kestrum
