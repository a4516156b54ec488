#pragma once

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace kestrum {

// The main window: the two comparison references (or, when the program was started with
// captions, the two captions in their place) and the Compare command. The result tree and
// the node commands join it as the comparison engine arrives.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    void SetReferences(const QString &source, const QString &target);
    QString SourceReference() const;
    QString TargetReference() const;

    // The reference page, with the focus in the source box.
    void ShowReferencePage();
    // The caption page: the captions take the place of the reference boxes.
    void ShowCaptionPage(const QString &sourceCaption, const QString &targetCaption);
    bool CaptionMode() const { return m_captionMode; }

    void SetStatusText(const QString &text);

    QLineEdit *SourceBox() const { return m_sourceBox; }
    QLineEdit *TargetBox() const { return m_targetBox; }
    QPushButton *CompareButton() const { return m_compareButton; }
    QLabel *SourceCaptionPanel() const { return m_sourceCaption; }
    QLabel *TargetCaptionPanel() const { return m_targetCaption; }
    bool ReferencePageShown() const;

Q_SIGNALS:
    void CompareRequested();

private:
    QWidget *buildReferencePage();
    QWidget *buildCaptionPage();

    QStackedWidget *m_pages = nullptr;
    QWidget *m_referencePage = nullptr;
    QWidget *m_captionPage = nullptr;
    QLineEdit *m_sourceBox = nullptr;
    QLineEdit *m_targetBox = nullptr;
    QPushButton *m_compareButton = nullptr;
    QLabel *m_sourceCaption = nullptr;
    QLabel *m_targetCaption = nullptr;
    QLabel *m_infoText = nullptr;
    bool m_captionMode = false;
};

} // namespace kestrum
