#pragma once

#include <QString>

namespace kestrum {

class BatchErrorsFile;

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Every message the workflow gives the user, and every question it asks, goes through this
// interface: the main window answers with dialogs, an unattended run without them.
class UserInteraction
{
public:
    virtual ~UserInteraction() = default;
    virtual MessageAnswer ShowMessage(const QString &text, MessageKind kind,
                                      MessageButtons buttons = MessageButtons::Ok, const QString &title = {}) = 0;
    // True when nobody is there to answer: the batch run, or no display.
    virtual bool IsUnattended() const = 0;
};

// The answer an unattended run gives: the one that changes nothing (No, Cancel).
MessageAnswer CautiousAnswer(MessageButtons buttons);

// Messages for a run without windows: written to standard error and, once the batch run has
// created its errors file, appended there too. Questions get the cautious answer; switches
// that allow more (-autodefaults, -disablewarnings) are read by the steps that ask.
class ConsoleInteraction : public UserInteraction
{
public:
    MessageAnswer ShowMessage(const QString &text, MessageKind kind, MessageButtons buttons = MessageButtons::Ok,
                              const QString &title = {}) override;
    bool IsUnattended() const override { return true; }

    void AttachErrorsFile(BatchErrorsFile *file) { m_errorsFile = file; }

private:
    BatchErrorsFile *m_errorsFile = nullptr;
};

} // namespace kestrum
