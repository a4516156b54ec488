/*
 * Checks that exceptions thrown in slots and event handlers end up as messages in one process-wide
 * handler and do not travel on into Qt. Each test first installs a HandlerCapture, then throws
 * through Guarded, GuardedSlot or GuardedDelivery and compares the collected texts. The capture
 * has to exist before the throw, because the handler in force at that moment receives the message.
 */
#include "foundation/exceptions.h"
#include "workflow/exception_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kestrum {
namespace {

class HandlerCapture
{
public:
    HandlerCapture()
    {
        // The handler keeps a pointer to this object, so the destructor must put the previous one
        // back before messages goes away. For the same reason a capture must not be copied or
        // moved.
        m_previous = SetExceptionHandler([this](const QString &message) { messages.append(message); });
    }
    ~HandlerCapture() { SetExceptionHandler(std::move(m_previous)); }

    QStringList messages;

private:
    ExceptionHandler m_previous;
};

TEST(ExceptionGuard, SlotBodiesHandTheirExceptionsToTheHandler)
{
    HandlerCapture capture;
    Guarded([] { throw EQFInvalidState(QStringLiteral("state is wrong")); });
    Guarded([] { throw std::runtime_error("plain failure"); });
    // A thrown int carries no text, so the handler gets a fixed sentence instead.
    Guarded([] { throw 42; });
    EXPECT_EQ(capture.messages,
              (QStringList{"state is wrong", "plain failure", "An unknown internal error occurred."}));
}

TEST(ExceptionGuard, ConnectedGuardedSlotDoesNotLetTheExceptionEscape)
{
    HandlerCapture capture;
    QObject sender;
    int calls = 0;
    QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                     GuardedSlot([&calls](const QString &name) {
                         ++calls;
                         throw EQFInvalidParameterValue(QStringLiteral("bad name ") + name);
                     }));
    sender.setObjectName(QStringLiteral("x"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.messages, QStringList{"bad name x"});
}

// An object whose event handler throws, as a handler written carelessly might.
class ThrowingObject : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw EQFInternalError(7, QStringLiteral("event handler"));
        return QObject::event(e);
    }
};

TEST(ExceptionGuard, EventDeliveryCatchesHandlerExceptions)
{
    // The same delivery the guarded application objects make in notify().
    HandlerCapture capture;
    ThrowingObject target;
    QEvent event(QEvent::User);
    // The qualified call runs the base class notify() even if the application object overrides it,
    // so this guard is the one that catches. A caught exception counts as not handled, hence
    // false.
    const bool handled = GuardedDelivery(
        [&] { return QCoreApplication::instance()->QCoreApplication::notify(&target, &event); });
    EXPECT_FALSE(handled);
    EXPECT_EQ(capture.messages, QStringList{"Internal Error #7: \"event handler\""});
}

} // namespace
} // namespace kestrum
