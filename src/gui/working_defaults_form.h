#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QPushButton;
class QTableWidget;

namespace kestrum {

class TCompareTreeNode;
class TWorkingDefaultsGrid;

// The working-defaults form: one row per column that needs a value (row number, table, column,
// type, and the value to type). OK converts every value and stores it on its column; a value
// that does not convert keeps the form open with the message "Some defaults were invalid:".
class TfrmDefaultsForFields : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDefaultsForFields(QWidget *parent = nullptr);

    // Shows the grid's rows; the grid must outlive the form's use of it.
    void LoadRows(TWorkingDefaultsGrid &grid);
    // Empties all data rows: the title row and one empty row remain.
    void ClearRows();

    // Shows the form modally for the grid: true when values were supplied (OK).
    static bool Ask(QWidget *parent, TWorkingDefaultsGrid &grid);

    // How messages are shown; a message box unless replaced (tests replace it).
    std::function<void(const QString &text)> ShowMessage;

    QTableWidget *grdMainW = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

public Q_SLOTS:
    void accept() override;

private:
    void writeTitles();
    void showHelp();

    TWorkingDefaultsGrid *m_grid = nullptr;
};

// What the window hands the change-script generator (TTransformContext::WorkingDefaults): the
// form, shown modally over parent, for every grid the generator needs values for.
std::function<bool(TWorkingDefaultsGrid &grid)> WorkingDefaultsFormRequest(QWidget *parent);

// The node command "Clear "Working Defaults"" (actNodeClearWorkingDefaults): forgets the
// working defaults of the selected node's tables (an object node, the Tables group or the Full
// Script node), so that the next change script asks for them again. selectedNode gives the node
// when the command runs (none: nothing happens); the hourglass shows meanwhile.
QAction *CreateClearWorkingDefaultsAction(QObject *parent, std::function<const TCompareTreeNode *()> selectedNode);

} // namespace kestrum
