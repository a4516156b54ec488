#pragma once

#include <QCoreApplication>
#include <QString>
#include <concepts>
#include <functional>

// Exceptions must not leave a Qt slot or event handler: Qt cannot unwind through its event
// loop. Slot bodies run inside Guarded(), and the application classes below catch whatever an
// event handler lets through; both hand the message to one handler.
namespace kestrum {

using ExceptionHandler = std::function<void(const QString &message)>;

// Installs the handler that shows a caught exception's message (the main window: a dialog;
// an unattended run: standard error and the end of the run). Returns the previous one.
ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

// The message of the exception being handled; call inside a catch block.
QString CurrentExceptionMessage();

// Passes the exception being handled to the handler; never throws.
void HandleCurrentException() noexcept;

template <typename Body>
void Guarded(Body &&body) noexcept
{
    try {
        body();
    } catch (...) {
        HandleCurrentException();
    }
}

// Wraps a callable for connect(): the slot body runs under Guarded().
template <typename Body>
auto GuardedSlot(Body body)
{
    // Constrained, so that Qt can find out how many of a signal's arguments the body takes.
    return [body = std::move(body)]<typename... Args>(Args &&...args) mutable noexcept
               requires std::invocable<Body &, Args &&...>
    {
        Guarded([&] { body(std::forward<Args>(args)...); });
    };
}

// Runs one event delivery; what the receiver throws goes to the handler and the event counts
// as not handled.
template <typename Deliver>
bool GuardedDelivery(Deliver &&deliver) noexcept
{
    try {
        return deliver();
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

// An application object whose event delivery catches what a handler throws.
template <typename Base>
class GuardedApplication : public Base
{
public:
    GuardedApplication(int &argc, char **argv) : Base(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        return GuardedDelivery([&] { return Base::notify(receiver, event); });
    }
};

} // namespace kestrum
