#pragma once

#include "textcompare/line_result.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollBar;
class QTableView;
class QTextEdit;
class QToolButton;

namespace kestrum {

class TQFTextCompareDelegate;
class TQFTextCompareModel;
class TQFTextCompareOverview;

// The side-by-side comparison of two texts: a four-column grid coloured by status, an overview
// strip on the left, and two line viewers below that show the selected row's lines with the
// part that differs highlighted. Reused: each comparison refills it.
class TfrmTextCompare : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTextCompare(QWidget *parent = nullptr);
    ~TfrmTextCompare() override;

    // Compares the two files and shows the result, the first difference selected. File errors
    // and failures of the comparison propagate (EQFException) and leave the window as it was.
    void ShowComparison(const QString &sourcePath, const QString &targetPath, bool ignoreTrailingWhitespace);
    // Compares two SQL texts (the two sides of a node): they are written to new files in the
    // program's private temporary folder below tempBaseFolder (the system's temporary folder
    // when empty), which are removed again afterwards.
    void ShowSqlTexts(const QString &sourceSql, const QString &targetSql, const QString &sourceCaption,
                      const QString &targetCaption, bool ignoreTrailingWhitespace,
                      const QString &tempBaseFolder = QString());
    // Shows rows compared elsewhere; the names are those of the export header.
    void ShowRows(std::unique_ptr<TQFLineResultList> rows, const QString &sourceName, const QString &targetName);

    void NextDifference();
    void PreviousDifference();
    // Selects a data row (0-based) and shows it in the line viewers.
    void SelectRow(int row);
    int SelectedRow() const;
    // Writes the comparison as HTML (".html", ".htm") or plain text; EInOutError on failure.
    void ExportTo(const QString &fileName) const;

    // What the feedback bar sends about this window: its caption and the two viewed lines.
    static QString FeedbackCaption() { return QStringLiteral("Text Compare Form"); }
    QString FeedbackContext() const;

    QTableView *Grid() const { return m_grid; }
    TQFTextCompareOverview *Overview() const { return m_overview; }
    QScrollBar *HorizontalBar() const { return m_horizontal; }
    QTextEdit *SourceViewer() const { return m_sourceViewer; }
    QTextEdit *TargetViewer() const { return m_targetViewer; }
    const TQFTextCompareModel *Model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyPalette();
    void nextDifferenceFrom(int from);
    void showSelectedLines();
    void scrollToRow(int row);
    void fitColumns();
    void exportInteractively();
    int visibleRows() const;

    std::unique_ptr<TQFLineResultList> m_rows;
    QString m_sourceName;
    QString m_targetName;
    TQFTextCompareModel *m_model = nullptr;
    TQFTextCompareDelegate *m_delegate = nullptr;
    QTableView *m_grid = nullptr;             // grdMainW
    QScrollBar *m_horizontal = nullptr;       // scbGridHoriz
    TQFTextCompareOverview *m_overview = nullptr; // pntOverview
    QTextEdit *m_sourceViewer = nullptr;      // edtSourceLineW
    QTextEdit *m_targetViewer = nullptr;      // edtTargetLineW
    QToolButton *m_next = nullptr;            // spdNext
    QToolButton *m_previous = nullptr;        // spdPrevious
    QToolButton *m_export = nullptr;
    QLabel *m_summary = nullptr;
    bool m_updatingPalette = false;
};

} // namespace kestrum
