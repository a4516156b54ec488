#pragma once

#include "workflow/user_interaction.h"

class QWidget;

namespace kestrum {

// Messages and questions as modal message boxes over the given window.
class DialogInteraction : public UserInteraction
{
public:
    explicit DialogInteraction(QWidget *owner) : m_owner(owner) {}

    MessageAnswer ShowMessage(const QString &text, MessageKind kind, MessageButtons buttons = MessageButtons::Ok,
                              const QString &title = {}) override;
    bool IsUnattended() const override { return false; }

private:
    QWidget *m_owner;
};

} // namespace kestrum
