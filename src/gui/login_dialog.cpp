#include "gui/login_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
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
    connect(m_trusted, &QCheckBox::toggled, this, [this](bool trusted) {
        m_login->setEnabled(!trusted);
        m_password->setEnabled(!trusted);
    });
}

bool TfrmLogin::Ask(const QString &server, QString &login, QString &password)
{
    setWindowTitle(QStringLiteral("Login to ") + server);
    m_trusted->setChecked(false);
    m_login->setEnabled(true);
    m_password->setEnabled(true);
    m_password->clear();
    m_login->setFocus();
    const bool accepted = exec() == QDialog::Accepted;
    if (accepted) {
        login = m_trusted->isChecked() ? QString() : m_login->text();
        password = m_trusted->isChecked() ? QString() : m_password->text();
    }
    m_password->clear();
    return accepted;
}

bool TDialogLoginSource::GetLogin(const QString &server, QString &login, QString &password)
{
    if (!m_dialog)
        m_dialog = new TfrmLogin(m_parent);
    return m_dialog->Ask(server, login, password);
}

} // namespace kestrum
