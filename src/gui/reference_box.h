#pragma once

#include <QWidget>

class QComboBox;
class QCompleter;
class QLineEdit;
class QToolButton;

namespace kestrum {

// One comparison reference: an editable box with the references used before, a button that
// browses for a script file, and script files dropped onto it from a file manager.
class ReferenceBox : public QWidget
{
    Q_OBJECT

public:
    // title: the caption of the browse dialog ("Select source script").
    explicit ReferenceBox(const QString &title, QWidget *parent = nullptr);

    QString Text() const;
    // Sets the text without offering completions.
    void SetText(const QString &text);
    // The references shown in the drop-down list, most recent first.
    void SetHistory(const QStringList &references);
    void SetAutoCompletion(bool on);
    QLineEdit *LineEdit() const;
    QToolButton *BrowseButton() const { return m_browse; }
    // The browse dialog; the chosen file becomes the text.
    void Browse();

Q_SIGNALS:
    void TextChanged();
    void ReturnPressed();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_title;
    QComboBox *m_combo = nullptr;
    QToolButton *m_browse = nullptr;
    QCompleter *m_completer = nullptr;
};

} // namespace kestrum
