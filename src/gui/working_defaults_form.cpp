#include "gui/working_defaults_form.h"

#include "transform/working_defaults.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrum {

namespace {

enum Column { NumberColumn = 0, TableColumn, FieldColumn, TypeColumn, DefaultColumn, ColumnCount };

QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TfrmDefaultsForFields::TfrmDefaultsForFields(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDefaultsForFields"));
    setWindowTitle(QStringLiteral("Enter Values For The Following Fields (\"Working Defaults\")"));
    resize(620, 300);

    auto *explanation = new QLabel(
        QStringLiteral("The change script needs a value for the existing rows of these columns.  Enter a value "
                       "for each one (text without quotes, numbers with \".\" as the decimal point, dates as "
                       "yyyy-mm-dd)."),
        this);
    explanation->setWordWrap(true);

    grdMainW = new QTableWidget(this);
    grdMainW->setObjectName(QStringLiteral("grdMainW"));
    grdMainW->setColumnCount(ColumnCount);
    grdMainW->verticalHeader()->hide();
    grdMainW->horizontalHeader()->setStretchLastSection(true);
    grdMainW->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMainW->setEditTriggers(QAbstractItemView::AllEditTriggers);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDefaultsForFields::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmDefaultsForFields::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmDefaultsForFields::showHelp);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(grdMainW, 1);
    layout->addWidget(buttons);

    ShowMessage = [this](const QString &text) {
        QMessageBox::warning(this, windowTitle(), text);
    };
    ClearRows();
}

void TfrmDefaultsForFields::writeTitles()
{
    grdMainW->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Table"), QStringLiteral("Field"), QStringLiteral("Type"), QStringLiteral("Default")});
}

void TfrmDefaultsForFields::ClearRows()
{
    m_grid = nullptr;
    grdMainW->clearContents();
    grdMainW->setRowCount(1);
    writeTitles();
}

void TfrmDefaultsForFields::LoadRows(TWorkingDefaultsGrid &grid)
{
    ClearRows();
    m_grid = &grid;
    grdMainW->setRowCount(std::max(1, grid.RowCount()));
    for (int row = 0; row < grid.RowCount(); ++row) {
        const TWorkingDefaultRow &data = grid.Row(row);
        grdMainW->setItem(row, NumberColumn, fixedItem(QString::number(row + 1)));
        grdMainW->setItem(row, TableColumn, fixedItem(data.TableName));
        grdMainW->setItem(row, FieldColumn, fixedItem(data.FieldName));
        grdMainW->setItem(row, TypeColumn, fixedItem(data.TypeText));
        grdMainW->setItem(row, DefaultColumn, new QTableWidgetItem(data.Text));
    }
    grdMainW->resizeColumnsToContents();
    if (grid.RowCount() > 0)
        grdMainW->setCurrentCell(0, DefaultColumn);
}

void TfrmDefaultsForFields::accept()
{
    if (!m_grid) {
        QDialog::accept();
        return;
    }
    // A value still being typed counts.
    if (QWidget *editor = grdMainW->focusWidget(); editor && editor != grdMainW)
        grdMainW->setFocus();
    for (int row = 0; row < m_grid->RowCount(); ++row) {
        const QTableWidgetItem *item = grdMainW->item(row, DefaultColumn);
        m_grid->SetText(row, item ? item->text() : QString());
    }
    const QStringList errors = m_grid->ApplyValues();
    writeTitles();
    if (!errors.isEmpty()) {
        if (ShowMessage)
            ShowMessage(TWorkingDefaultsGrid::InvalidDefaultsMessage(errors));
        return;
    }
    QDialog::accept();
}

void TfrmDefaultsForFields::showHelp()
{
    if (ShowMessage)
        ShowMessage(QStringLiteral(
            "Existing rows of the tables listed need a value for each of these columns, because the column is "
            "new and NOT NULL, or becomes NOT NULL, and has no default.\r\n\r\nThe value is written into the "
            "change script as it is converted for the column's type. Use \"Clear \"Working Defaults\"\" on a "
            "node to be asked again."));
}

std::function<bool(TWorkingDefaultsGrid &grid)> WorkingDefaultsFormRequest(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](TWorkingDefaultsGrid &grid) { return TfrmDefaultsForFields::Ask(owner.data(), grid); };
}

QAction *CreateClearWorkingDefaultsAction(QObject *parent, std::function<const TCompareTreeNode *()> selectedNode)
{
    auto *action = new QAction(QStringLiteral("Clear \"Working Defaults\""), parent);
    action->setObjectName(QStringLiteral("actNodeClearWorkingDefaults"));
    QObject::connect(action, &QAction::triggered, action, [selectedNode = std::move(selectedNode)] {
        const TCompareTreeNode *node = selectedNode ? selectedNode() : nullptr;
        if (!node)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ClearWorkingDefaultsForNode(*node);
        QApplication::restoreOverrideCursor();
    });
    return action;
}

bool TfrmDefaultsForFields::Ask(QWidget *parent, TWorkingDefaultsGrid &grid)
{
    TfrmDefaultsForFields form(parent);
    form.LoadRows(grid);
    return form.exec() == QDialog::Accepted;
}

} // namespace kestrum
