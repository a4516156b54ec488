/*
 * Turns a message request into a modal Qt message box and reports which button ended it. The kind
 * picks the icon and the button set picks the standard buttons; exec() then blocks the caller in
 * the box's own event loop until the user answers.
 */
#include "gui/dialog_interaction.h"

#include <QMessageBox>
#include <QWidget>

namespace kestrum {

MessageAnswer DialogInteraction::ShowMessage(const QString &text, MessageKind kind, MessageButtons buttons,
                                             const QString &title)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    switch (buttons) {
    case MessageButtons::Ok:
        standard = QMessageBox::Ok;
        break;
    case MessageButtons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MessageButtons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageButtons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    // A hidden owner (the batch-style error display hides the main window) would hide the box.
    QWidget *owner = m_owner && m_owner->isVisible() ? m_owner : nullptr;
    // An empty title falls back to the program's name, so callers that leave out the title still
    // get a captioned box.
    QMessageBox box(icon, title.isEmpty() ? QStringLiteral("Kestrum") : title, text, standard, owner);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        // Cancel has no case of its own and lands here; CautiousAnswer then picks the answer from
        // the buttons that were offered.
        return CautiousAnswer(buttons);
    }
}

} // namespace kestrum
