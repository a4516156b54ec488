#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace kestrum {

// Root of the program's own exceptions. The message is the text the user sees.
class EQFException : public std::exception
{
public:
    explicit EQFException(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define KESTRUM_DECLARE_EXCEPTION(Name, Base)                    \
    class Name : public Base                                     \
    {                                                            \
    public:                                                      \
        using Base::Base;                                        \
    };

KESTRUM_DECLARE_EXCEPTION(EQFInvalidParameterValue, EQFException)
KESTRUM_DECLARE_EXCEPTION(EQFInvalidState, EQFException)
KESTRUM_DECLARE_EXCEPTION(EQFInvalidFileName, EQFException)
KESTRUM_DECLARE_EXCEPTION(EQFNotImplemented, EQFException)
KESTRUM_DECLARE_EXCEPTION(EQFItemMissing, EQFException)
KESTRUM_DECLARE_EXCEPTION(EQFInvalidCall, EQFException)
KESTRUM_DECLARE_EXCEPTION(EQFInvalidEnumValue, EQFException)
KESTRUM_DECLARE_EXCEPTION(EQFIndexOutOfBounds, EQFException)
KESTRUM_DECLARE_EXCEPTION(EQFInvalidForEmptyList, EQFIndexOutOfBounds)
KESTRUM_DECLARE_EXCEPTION(EQFDataLossDetected, EQFException)
// Range errors of the string builder (capacity and substring checks).
KESTRUM_DECLARE_EXCEPTION(EQFRangeError, EQFException)
// Input/output failures: files that cannot be opened, read or written.
KESTRUM_DECLARE_EXCEPTION(EInOutError, EQFException)
// A failure that ends a comparison or a change script, with the text the user sees.
KESTRUM_DECLARE_EXCEPTION(EQFKestrumGeneral, EQFException)

// An internal inconsistency; the numbered form reads "Internal Error #%d: "%s"".
class EQFInternalError : public EQFException
{
public:
    using EQFException::EQFException;
    EQFInternalError(int number, const QString &text)
        : EQFException(QStringLiteral("Internal Error #%1: \"%2\"").arg(number).arg(text))
    {
    }
};

} // namespace kestrum
