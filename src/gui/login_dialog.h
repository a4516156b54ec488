#pragma once

#include "workflow/change_application.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kestrum {

// The login dialog ("Server Login"): a login and a password, or the operating system's login
// ("Use Trusted Connection"). The login typed last is kept for the next use; the password is
// never kept.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    // Shows the dialog for the server; false when cancelled.
    bool Ask(const QString &server, QString &login, QString &password);

    QLineEdit *LoginBox() const { return m_login; }
    QLineEdit *PasswordBox() const { return m_password; }
    QCheckBox *TrustedBox() const { return m_trusted; }

private:
    QLabel *m_server = nullptr;
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_trusted = nullptr;
};

// The login dialog as the source of logins. A login given for a server is remembered for the
// rest of this run (in memory only, never written anywhere) and used again without asking
// until it fails to connect; then the dialog asks again.
class TDialogLoginSource : public TLoginSource
{
public:
    explicit TDialogLoginSource(QWidget *parent) : m_parent(parent) {}
    bool GetLogin(const QString &server, QString &login, QString &password) override;
    void LoginFailed(const QString &server) override;

    TfrmLogin *Dialog();

private:
    struct Remembered
    {
        QString Login;
        QString Password;
    };
    QWidget *m_parent = nullptr;
    TfrmLogin *m_dialog = nullptr;
    // By server name, case ignored.
    std::map<QString, Remembered> m_remembered;
};

} // namespace kestrum
