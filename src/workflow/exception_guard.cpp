#include "workflow/exception_guard.h"

#include "foundation/exceptions.h"
#include "workflow/console.h"

#include <exception>

namespace kestrum {

namespace {

ExceptionHandler &handlerSlot()
{
    static ExceptionHandler handler = [](const QString &message) { PrintToStderr(message); };
    return handler;
}

} // namespace

ExceptionHandler SetExceptionHandler(ExceptionHandler handler)
{
    ExceptionHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

QString CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const EQFException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("An unknown internal error occurred.");
    }
}

void HandleCurrentException() noexcept
{
    // Guards against a handler that itself fails (a dialog that throws while showing the
    // message): the second message goes to standard error only.
    static bool handling = false;
    try {
        const QString message = CurrentExceptionMessage();
        if (handling || !handlerSlot()) {
            PrintToStderr(message);
            return;
        }
        handling = true;
        handlerSlot()(message);
        handling = false;
    } catch (...) {
        handling = false;
        PrintToStderr(QStringLiteral("An error occurred while reporting an error."));
    }
}

} // namespace kestrum
