#pragma once

#include <QCoreApplication>
#include <QString>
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
    return [body = std::move(body)](auto &&...args) mutable noexcept {
        Guarded([&] { body(std::forward<decltype(args)>(args)...); });
    };
}

// An application object whose event delivery catches what a handler throws.
template <typename Base>
class GuardedApplication : public Base
{
public:
    GuardedApplication(int &argc, char **argv) : Base(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return Base::notify(receiver, event);
        } catch (...) {
            HandleCurrentException();
            return false;
        }
    }
};

} // namespace kestrum
