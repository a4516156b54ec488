#include "gui/main_window.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kestrum {

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kestrum"));
    setObjectName(QStringLiteral("frmMain"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_pages = new QStackedWidget(central);
    m_referencePage = buildReferencePage();
    m_captionPage = buildCaptionPage();
    m_pages->addWidget(m_referencePage);
    m_pages->addWidget(m_captionPage);
    layout->addWidget(m_pages);

    m_infoText = new QLabel(QStringLiteral("SELECT DATABASES OR SCRIPT FILES TO COMPARE, THEN PRESS THE COMPARE BUTTON"),
                            central);
    m_infoText->setAlignment(Qt::AlignCenter);
    m_infoText->setWordWrap(true);
    layout->addWidget(m_infoText, 1);

    setCentralWidget(central);
    statusBar();
    resize(760, 420);
}

QWidget *TfrmMain::buildReferencePage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_sourceBox = new QLineEdit(page);
    m_sourceBox->setObjectName(QStringLiteral("fraSelectFile1"));
    m_targetBox = new QLineEdit(page);
    m_targetBox->setObjectName(QStringLiteral("fraSelectFile2"));
    auto *sourceLabel = new QLabel(QStringLiteral("&Source:"), page);
    sourceLabel->setBuddy(m_sourceBox);
    auto *targetLabel = new QLabel(QStringLiteral("&Target:"), page);
    targetLabel->setBuddy(m_targetBox);
    m_compareButton = new QPushButton(QStringLiteral("C&ompare"), page);
    m_compareButton->setObjectName(QStringLiteral("btnCompare"));
    m_compareButton->setDefault(true);
    m_compareButton->setAutoDefault(true);
    grid->addWidget(sourceLabel, 0, 0);
    grid->addWidget(m_sourceBox, 0, 1);
    grid->addWidget(targetLabel, 1, 0);
    grid->addWidget(m_targetBox, 1, 1);
    grid->addWidget(m_compareButton, 0, 2, 2, 1);
    grid->setColumnStretch(1, 1);
    connect(m_compareButton, &QPushButton::clicked, this, &TfrmMain::CompareRequested);
    connect(m_sourceBox, &QLineEdit::returnPressed, this, &TfrmMain::CompareRequested);
    connect(m_targetBox, &QLineEdit::returnPressed, this, &TfrmMain::CompareRequested);
    return page;
}

QWidget *TfrmMain::buildCaptionPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const auto panel = [page] {
        auto *label = new QLabel(page);
        label->setFrameShape(QFrame::StyledPanel);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    m_sourceCaption = panel();
    m_targetCaption = panel();
    grid->addWidget(new QLabel(QStringLiteral("Source:"), page), 0, 0);
    grid->addWidget(m_sourceCaption, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Target:"), page), 1, 0);
    grid->addWidget(m_targetCaption, 1, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void TfrmMain::SetReferences(const QString &source, const QString &target)
{
    m_sourceBox->setText(source);
    m_targetBox->setText(target);
}

QString TfrmMain::SourceReference() const
{
    return m_sourceBox->text();
}

QString TfrmMain::TargetReference() const
{
    return m_targetBox->text();
}

void TfrmMain::ShowReferencePage()
{
    m_captionMode = false;
    m_pages->setCurrentWidget(m_referencePage);
    m_sourceBox->setFocus();
}

void TfrmMain::ShowCaptionPage(const QString &sourceCaption, const QString &targetCaption)
{
    m_captionMode = true;
    m_sourceCaption->setText(sourceCaption);
    m_targetCaption->setText(targetCaption);
    m_pages->setCurrentWidget(m_captionPage);
}

bool TfrmMain::ReferencePageShown() const
{
    return m_pages->currentWidget() == m_referencePage;
}

void TfrmMain::SetStatusText(const QString &text)
{
    statusBar()->showMessage(text);
}

} // namespace kestrum
