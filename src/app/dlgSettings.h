#pragma once

#include "app/AudioDevices.h"
#include "settings/Setting.h"
#include "settings/Settings.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QHash>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace app {

// The station's settings, as an operator thinks of them: a page per group of the table of settings,
// a field per setting, checked as it is typed (OK waits until every field is right). Shows what the
// file holds, says which settings the environment overrides, and writes the file on OK. The player
// and the as-run log take a change at the next start, and the dialog says so once something changed.
class dlgSettings : public QDialog {
    Q_OBJECT

public:
    explicit dlgSettings(const QString &file = settings::Settings::defaultPath(),
                         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                         QWidget *parent = nullptr);
    ~dlgSettings() override;

    // The field of a setting: a QLineEdit, or a QComboBox for a choice or an audio output.
    QWidget *field(const QString &key) const;
    // What is wrong with it; hidden when nothing is.
    QLabel *problemOf(const QString &key) const;
    QPushButton *okButton() const;
    // What the field says now; for the password, what OK will keep (the stored one while none was typed).
    QString valueOf(const QString &key) const;

    QTabWidget *pages;
    QPushButton *cmdTestConnection = nullptr;
    QLabel *lblTestConnection = nullptr; // the daemon's answer
    QToolButton *cmdForgetPassword = nullptr;
    QLabel *lblNextStart; // shown once a setting changed
    QLabel *lblError;     // why the file could not be written

    void accept() override;

private:
    struct Row {
        const settings::Setting *setting;
        QWidget *editor;
        QWidget *cell; // the field with its buttons and notes
        QLabel *problem;
    };

    void build();
    QWidget *pageOf(const QString &group) const; // the page's own widget, inside its scroll area
    QWidget *makeField(const settings::Setting &setting, QWidget *parent);
    const Row *row(const QString &key) const;
    QString problem(const Row &row) const;
    void check();
    void testConnection();
    void showDevices(const QList<AudioDevice> &devices);

    settings::Settings m_file;
    QList<Row> m_rows;
    QHash<QString, QString> m_initial;
    bool m_forgetPassword = false;
    QDialogButtonBox *m_buttons;
    QFutureWatcher<QString> m_probe;
    bool m_probing = false;
    QFutureWatcher<QList<AudioDevice>> m_devices;
};

} // namespace app
