#pragma once

#include "workflow/change_application.h"

#include <QDialog>

class QCheckBox;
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
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_trusted = nullptr;
};

// Asks the login dialog every time a database is to be reached.
class TDialogLoginSource : public TLoginSource
{
public:
    explicit TDialogLoginSource(QWidget *parent) : m_parent(parent) {}
    bool GetLogin(const QString &server, QString &login, QString &password) override;

private:
    QWidget *m_parent = nullptr;
    TfrmLogin *m_dialog = nullptr;
};

} // namespace kestrum
