/*
 * Turns a TProjectOptions into check boxes and mask lists, and turns them back into one when the
 * user presses OK. The constructor copies the given options into the widgets, which then hold the
 * working state together with m_remembered, the separate type choices kept while the All box
 * overrides them. OK and Cancel both arrive in done: an accepted close must pass Validate before
 * m_result is replaced, and a cancelled one leaves m_result untouched. The type boxes and
 * remembered flags share one index, the numeric TScriptGenObject value.
 */
#include "gui/project_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrum {

TdlgProjectOptions::TdlgProjectOptions(const TProjectOptions &options, QWidget *parent)
    : QDialog(parent), m_result(options)
{
    setObjectName(QStringLiteral("dlgProjectOptions"));
    setWindowTitle(QStringLiteral("Project Options"));
    resize(640, 460);
    auto *layout = new QVBoxLayout(this);

    auto *types = new QGroupBox(QStringLiteral("Object Types"), this);
    auto *grid = new QGridLayout(types);
    m_all = new QCheckBox(QStringLiteral("All"), types);
    grid->addWidget(m_all, 0, 0);
    struct Box
    {
        TScriptGenObject type;
        const char *text;
    };
    // The entries have to cover the values 0 to 8, because later loops dereference each slot of
    // m_types without a null check. The order here decides only the place on the grid.
    const Box boxes[] = {{TScriptGenObject::sgoProcs, "Stored Procedures"}, {TScriptGenObject::sgoFunctions, "Functions"},
                         {TScriptGenObject::sgoTables, "Tables"},           {TScriptGenObject::sgoViews, "Views"},
                         {TScriptGenObject::sgoTriggers, "Triggers"},       {TScriptGenObject::sgoDefaults, "Defaults"},
                         {TScriptGenObject::sgoRules, "Rules"},             {TScriptGenObject::sgoUDTs, "UDTs"},
                         {TScriptGenObject::sgoExtendedProps, "Extended Properties"}};
    int position = 0;
    for (const Box &box : boxes) {
        auto *check = new QCheckBox(QLatin1String(box.text), types);
        m_types[int(box.type)] = check;
        // Row 0 belongs to the All box, so the types start at row 1, three to a row. Triggers, at
        // position 4, lands in row 1 + 4 / 3 = 2, column 4 % 3 = 1.
        grid->addWidget(check, 1 + position / 3, position % 3);
        ++position;
    }
    layout->addWidget(types);

    auto *lists = new QHBoxLayout;
    // maskBox stores the new list in the member passed by reference, so both calls must come
    // before the addItems calls at the end of the constructor.
    lists->addWidget(maskBox(QStringLiteral("Objects to Include (Name/Mask)"), m_include, QStringLiteral("Include Object")));
    lists->addWidget(maskBox(QStringLiteral("Objects to Exclude (Name/Mask)"), m_exclude, QStringLiteral("Exclude Object")));
    layout->addLayout(lists, 1);

    m_doNotPreserve = new QCheckBox(QStringLiteral("Don't Preserve Data"), this);
    m_setDefault = new QCheckBox(QStringLiteral("Set as Default"), this);
    layout->addWidget(m_doNotPreserve);
    layout->addWidget(m_setDefault);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Fill from the project.
    for (int bit = 0; bit < 9; ++bit) {
        m_remembered[bit] = options.ObjectTypes.Has(TScriptGenObject(bit));
        m_types[bit]->setChecked(m_remembered[bit]);
    }
    m_all->setChecked(options.AllObjects);
    // Called directly, and before the connection is made, because setChecked emits nothing when
    // the state stays the same. With AllObjects false the box never toggles, and with it true an
    // earlier connection would run the slot twice.
    allToggled(options.AllObjects);
    connect(m_all, &QCheckBox::toggled, this, &TdlgProjectOptions::allToggled);
    m_doNotPreserve->setChecked(options.DoNotPreserveData);
    m_include->addItems(options.IncludeMasks);
    m_exclude->addItems(options.ExcludeMasks);
}

// Builds one titled list with its Add, Remove and Clear buttons. The list is returned through the
// reference parameter and the surrounding group box as the result, for the caller to lay out.
QWidget *TdlgProjectOptions::maskBox(const QString &title, QListWidget *&list, const QString &askTitle)
{
    auto *box = new QGroupBox(title, this);
    auto *layout = new QVBoxLayout(box);
    list = new QListWidget(box);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list, 1);
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add"), box);
    auto *remove = new QPushButton(QStringLiteral("Remove"), box);
    auto *clear = new QPushButton(QStringLiteral("Clear"), box);
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(clear);
    layout->addLayout(row);
    // The lambdas capture this pointer by value, so each set of buttons keeps working on its own
    // list.
    QListWidget *target = list;
    connect(add, &QPushButton::clicked, this, [this, target, askTitle] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, askTitle, QStringLiteral("Enter object name or mask"),
                                                   QLineEdit::Normal, QString(), &ok);
        if (ok)
            target->addItem(text);
    });
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems returns a separate
    // QList, so the deletions don't disturb the iteration.
    connect(remove, &QPushButton::clicked, this, [target] { qDeleteAll(target->selectedItems()); });
    connect(clear, &QPushButton::clicked, target, &QListWidget::clear);
    return box;
}

// Switching All on saves each type's choice, then shows it checked and disabled; switching it off
// restores the choice. With only Tables checked, turning All on and off again ends with only
// Tables checked.
void TdlgProjectOptions::allToggled(bool on)
{
    for (int bit = 0; bit < 9; ++bit) {
        if (on) {
            // A disabled box is already showing the forced check of All, so reading it would
            // overwrite the user's choice. The remembered value is kept in that case.
            m_remembered[bit] = m_types[bit]->isEnabled() ? m_types[bit]->isChecked() : m_remembered[bit];
            m_types[bit]->setChecked(true);
        } else {
            m_types[bit]->setChecked(m_remembered[bit]);
        }
        m_types[bit]->setEnabled(!on);
    }
}

bool TdlgProjectOptions::SetAsDefault() const
{
    return m_setDefault->isChecked();
}

QString TdlgProjectOptions::Validate() const
{
    if (m_all->isChecked())
        return {};
    // Bit 8 is left out of the test, so checking that type alone is still refused.
    for (int bit = 0; bit < 8; ++bit) {
        if (m_types[bit]->isChecked())
            return {};
    }
    return QStringLiteral("At least one option needs to be selected.");
}

// QDialog's accept and reject both end here, which makes it the one place to stop a close.
// Returning before the base call keeps the dialog open with the user's input intact.
void TdlgProjectOptions::done(int result)
{
    if (result == QDialog::Accepted) {
        const QString refusal = Validate();
        if (!refusal.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), refusal);
            return;
        }
        TProjectOptions options;
        options.AllObjects = m_all->isChecked();
        options.ObjectTypes = TScriptGenObjects();
        // While All is on, the boxes are all checked, so the remembered choices are stored
        // instead. They then survive in the project and reappear when All is switched off in a
        // later session.
        for (int bit = 0; bit < 9; ++bit)
            options.ObjectTypes.Set(TScriptGenObject(bit), m_all->isChecked() ? m_remembered[bit] : m_types[bit]->isChecked());
        for (int i = 0; i < m_include->count(); ++i)
            options.IncludeMasks << m_include->item(i)->text();
        for (int i = 0; i < m_exclude->count(); ++i)
            options.ExcludeMasks << m_exclude->item(i)->text();
        options.DoNotPreserveData = m_doNotPreserve->isChecked();
        m_result = options;
    }
    QDialog::done(result);
}

} // namespace kestrum
