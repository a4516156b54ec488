/*
 * Asks for a server's login and keeps accepted answers in memory, so that one server is asked
 * about once until a connection fails. GetLogin looks in the map first and opens the dialog when
 * nothing is found; LoginFailed removes the entry, which makes the next GetLogin ask again.
 */
#include "gui/login_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrum {

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Server Login"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_server = new QLabel(this);
    m_server->setObjectName(QStringLiteral("lblServer"));
    m_server->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Server:"), m_server);
    m_login = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Login:"), m_login);
    form->addRow(QStringLiteral("Password:"), m_password);
    layout->addLayout(form);
    m_trusted = new QCheckBox(QStringLiteral("Use Trusted Connection"), this);
    layout->addWidget(m_trusted);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&Login"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(340);
    connect(m_trusted, &QCheckBox::toggled, this, [this](bool trusted) {
        m_login->setEnabled(!trusted);
        m_password->setEnabled(!trusted);
    });
}

bool TfrmLogin::Ask(const QString &server, QString &login, QString &password)
{
    setWindowTitle(QStringLiteral("Login to ") + server);
    m_server->setText(server);
    // One dialog object serves every server, so its state is reset here; the login text stays as
    // the suggestion for the next server.
    m_trusted->setChecked(false);
    m_login->setEnabled(true);
    m_password->setEnabled(true);
    m_password->clear();
    m_login->setFocus();
    const bool accepted = exec() == QDialog::Accepted;
    if (accepted) {
        // A trusted connection is reported as two empty strings, whatever the disabled boxes still
        // hold. After a cancel the caller's strings stay untouched.
        login = m_trusted->isChecked() ? QString() : m_login->text();
        password = m_trusted->isChecked() ? QString() : m_password->text();
    }
    m_password->clear();
    return accepted;
}

TfrmLogin *TDialogLoginSource::Dialog()
{
    if (!m_dialog)
        m_dialog = new TfrmLogin(m_parent);
    return m_dialog;
}

bool TDialogLoginSource::GetLogin(const QString &server, QString &login, QString &password)
{
    // "  SQL01 " and "sql01" both give the key "sql01"; LoginFailed has to build its key in the
    // same way to find the entry.
    const QString key = server.trimmed().toLower();
    if (const auto found = m_remembered.find(key); found != m_remembered.end()) {
        login = found->second.Login;
        password = found->second.Password;
        return true;
    }
    if (!Dialog()->Ask(server, login, password))
        return false;
    // Reached only after the dialog was accepted, so a cancel leaves nothing remembered.
    m_remembered[key] = Remembered{login, password};
    return true;
}

void TDialogLoginSource::LoginFailed(const QString &server)
{
    m_remembered.erase(server.trimmed().toLower());
}

} // namespace kestrum
