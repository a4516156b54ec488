#pragma once

#include "workflow/project.h"

#include <QDialog>

class QCheckBox;
class QListWidget;

namespace kestrum {

// The Project Options dialog: the object types that take part, the include and exclude
// masks and the transform option, optionally made the default for new projects.
class TdlgProjectOptions : public QDialog
{
    Q_OBJECT

public:
    TdlgProjectOptions(const TProjectOptions &options, QWidget *parent = nullptr);

    TProjectOptions Result() const { return m_result; }
    bool SetAsDefault() const;
    // The refusal message for the controls' state, or empty.
    QString Validate() const;
    QCheckBox *AllBox() const { return m_all; }
    QCheckBox *TypeBox(TScriptGenObject type) const { return m_types[int(type)]; }
    QListWidget *IncludeList() const { return m_include; }
    QListWidget *ExcludeList() const { return m_exclude; }
    void done(int result) override;

private:
    void allToggled(bool on);
    QWidget *maskBox(const QString &title, QListWidget *&list, const QString &askTitle);

    TProjectOptions m_result;
    QCheckBox *m_all = nullptr;
    QCheckBox *m_types[9] = {};
    bool m_remembered[9] = {};
    QCheckBox *m_doNotPreserve = nullptr;
    QCheckBox *m_setDefault = nullptr;
    QListWidget *m_include = nullptr;
    QListWidget *m_exclude = nullptr;
};

} // namespace kestrum
