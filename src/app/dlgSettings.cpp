/*
 * Builds the settings dialog from the settings table. Each group gets a tab, each part a box, and
 * each setting a row. A row's cell holds the field, a hidden problem note and, when the
 * environment overrides the setting, a note saying so. Every edit runs check, which recomputes
 * each row's problem, enables OK only when all of them are empty, greys rows whose onlyWithKey
 * condition fails, and lists the groups changed since the dialog opened. Two background tasks feed
 * it: the audio device list, started in the constructor, and the daemon probe behind Test
 * connection. accept normalizes the values and writes the file, and stays open if the write fails.
 */
#include "app/dlgSettings.h"

#include "app/DaemonProbe.h"
#include "app/SettingsUse.h"
#include "settings/SettingCheck.h"
#include "settings/SettingsTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace app {

using settings::Kind;
using settings::Setting;
using namespace settings::keys;

namespace {

// With a typed timeout of 30 the test waits 10 seconds.
constexpr unsigned kLongestProbeSeconds = 10; // the test waits no longer, whatever the timeout typed

// The kinds shown as a drop-down list; accept writes such a setting empty when it equals its
// default.
bool isCombo(const Setting &s)
{
    return s.kind == Kind::Choice || s.kind == Kind::Switch || s.kind == Kind::AudioOutput ||
           s.kind == Kind::AudioDriver;
}

// The colour goes into a style sheet, so a palette role such as "palette(text)" works as well as a
// hex value.
QLabel *note(const QString &text, const QString &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1").arg(colour));
    return label;
}

// The folder a setting names, or the nearest one above it that exists.
QFileInfo nearestExisting(const QString &path)
{
    // Climbs one level per pass: for /srv/a/b where only /srv exists, the result is /srv.
    QFileInfo info(path);
    // The last test stops at a path that is its own parent, so a path with no existing ancestor
    // cannot loop forever.
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
        info = QFileInfo(info.absolutePath());
    return info;
}

// An empty result means acceptable: an existing folder, or, unless mustExist is set, one that
// could be made because its nearest existing ancestor is a writable folder.
QString folderProblem(const Setting &s, const QString &value)
{
    const QFileInfo info(value);
    if (info.exists())
        return info.isDir() ? QString() : QStringLiteral("%1 is not a folder").arg(value);
    if (s.mustExist)
        return QStringLiteral("There is no folder %1").arg(value);
    const QFileInfo above = nearestExisting(value);
    return above.isDir() && above.isWritable() ? QString() : QStringLiteral("%1 cannot be made here").arg(value);
}

// A file an output writes: in a folder that is there, never a folder itself.
QString fileProblem(const QString &value)
{
    const QFileInfo info(value);
    if (info.isDir())
        return QStringLiteral("%1 is a folder").arg(value);
    // For /tmp/out/log.txt this fails while /tmp/out is missing; a relative name resolves against
    // the current folder.
    return QFileInfo(info.absolutePath()).isDir() ? QString()
                                                  : QStringLiteral("There is no folder %1").arg(info.absolutePath());
}

// Skips data already present, so the stored value, "auto", the devices and "null" can be added in
// any order without doubles.
void addItem(QComboBox *box, const QString &value, const QString &text)
{
    if (box->findData(value) < 0)
        box->addItem(text, value);
}

} // namespace

dlgSettings::dlgSettings(const QString &file, const QProcessEnvironment &environment, QWidget *parent)
    : QDialog(parent), m_file(file, environment, [](const QString &) {}) // said at start already
{
    setWindowTitle(QStringLiteral("Settings"));
    setMinimumWidth(600); // the notes under the fields read on one or two lines
    build();
    // The starting values are read back from the built fields, so check compares like with like: a
    // combo starts at its default when the file holds nothing, and the password at the stored one.
    for (const Row &r : m_rows)
        m_initial.insert(r.setting->key, valueOf(r.setting->key));
    check();
    // This runs on the dialog's thread once the probe ends; clearing m_probing and calling check
    // enables Test connection again.
    connect(&m_probe, &QFutureWatcher<QString>::finished, this, [this] {
        lblTestConnection->setText(m_probe.result());
        m_probing = false;
        check();
    });
    connect(&m_devices, &QFutureWatcher<QList<AudioDevice>>::finished, this,
            [this] { showDevices(m_devices.result()); });
    // Started after build so every combo exists; the list may arrive after the operator has
    // already changed a choice.
    m_devices.setFuture(QtConcurrent::run(&audioDevices));
}

dlgSettings::~dlgSettings() = default;

void dlgSettings::build()
{
    auto *column = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    column->addWidget(pages);
    QHash<QString, QFormLayout *> forms; // by group and part
    QFormLayout *daemonForm = nullptr;
    for (const Setting &s : settings::settingsTable()) {
        QWidget *page = pageOf(s.group);
        if (!page) {
            // A page of many outputs scrolls rather than make the dialog taller than a screen.
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            page = new QWidget;
            new QVBoxLayout(page);
            scroll->setWidget(page);
            pages->addTab(scroll, s.group);
        }
        // Group and part joined by a newline, so parts with the same name on different pages get
        // separate boxes.
        QFormLayout *&form = forms[s.group + '\n' + s.part];
        if (!form) {
            // An empty part puts its settings in a plain, untitled box.
            QWidget *box = s.part.isEmpty() ? new QWidget(page) : new QGroupBox(s.part, page);
            form = new QFormLayout(box);
            page->layout()->addWidget(box);
        }
        auto *cell = new QWidget(form->parentWidget());
        auto *lines = new QVBoxLayout(cell);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(makeField(s, cell));
        auto *problem = note({}, QStringLiteral("#b00000"), cell);
        problem->hide();
        lines->addWidget(problem);
        if (m_file.source(s.key) == settings::Settings::Source::Environment)
            lines->addWidget(note(QStringLiteral("%1 in the environment wins over this.").arg(s.environment),
                                  QStringLiteral("#805000"), cell));
        form->addRow(s.label, cell);
        // field finds the editor by the object name makeField gives it, so the row holds the line
        // edit or combo itself, not its wrapper with buttons.
        m_rows.append({&s, field(s.key), cell, problem});
        // The form of the last Host setting gets the test button and its answer.
        if (s.kind == Kind::Host)
            daemonForm = form;
    }
    // The daemon's test closes its box, after every field it reads.
    if (daemonForm) {
        cmdTestConnection = new QPushButton(QStringLiteral("Test connection"), daemonForm->parentWidget());
        lblTestConnection = note({}, QStringLiteral("palette(text)"), daemonForm->parentWidget());
        lblTestConnection->setTextInteractionFlags(Qt::TextSelectableByMouse);
        connect(cmdTestConnection, &QPushButton::clicked, this, &dlgSettings::testConnection);
        daemonForm->addRow(cmdTestConnection);
        daemonForm->addRow(lblTestConnection);
    }
    // A stretch after each page's boxes keeps them at the top of a tall scroll area.
    for (int i = 0; i < pages->count(); ++i)
        static_cast<QVBoxLayout *>(pageOf(pages->tabText(i))->layout())->addStretch();

    lblNextStart = note({}, QStringLiteral("palette(text)"), this);
    column->addWidget(lblNextStart);
    lblError = note({}, QStringLiteral("#b00000"), this);
    lblError->hide();
    column->addWidget(lblError);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &dlgSettings::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &dlgSettings::reject);
    column->addWidget(m_buttons);
}

QWidget *dlgSettings::pageOf(const QString &group) const
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == group)
            return static_cast<QScrollArea *>(pages->widget(i))->widget();
    return nullptr;
}

QWidget *dlgSettings::makeField(const Setting &s, QWidget *parent)
{
    const QString stored = m_file.fileValue(s.key);
    if (isCombo(s)) {
        auto *box = new QComboBox(parent);
        box->setObjectName(s.key);
        for (const QString &choice : s.choices)
            box->addItem(choice, choice);
        if (s.kind == Kind::AudioOutput || s.kind == Kind::AudioDriver)
            addItem(box, QStringLiteral("auto"), QStringLiteral("auto (mpv chooses)"));
        // A stored value missing from the choices is appended and selected: a file holding "pulse"
        // keeps "pulse" even if the table does not list it.
        const QString value = stored.isEmpty() ? s.defaultValue : stored;
        addItem(box, value, value);
        box->setCurrentIndex(box->findData(value));
        // Connected after the first selection, so building the field does not run check.
        connect(box, &QComboBox::currentIndexChanged, this, &dlgSettings::check);
        return box;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(s.key);
    const QString worked = m_file.defaultValue(s.key); // the as-run folder's, as it is here
    // A folder's placeholder shows the value m_file gives when it is not empty; otherwise the
    // table's text.
    edit->setPlaceholderText(s.kind == Kind::Folder && !worked.isEmpty() ? worked : s.defaultText);
    QWidget *shown = edit;
    if (s.kind == Kind::Password) {
        // The stored password never comes back into a field: typing replaces it.
        edit->setEchoMode(QLineEdit::Password);
        edit->setPlaceholderText(stored.isEmpty() ? QStringLiteral("none") : QStringLiteral("stored; type to replace"));
        shown = new QWidget(parent);
        auto *line = new QHBoxLayout(shown);
        line->setContentsMargins(0, 0, 0, 0);
        edit->setParent(shown);
        line->addWidget(edit);
        cmdForgetPassword = new QToolButton(shown);
        cmdForgetPassword->setText(QStringLiteral("Forget"));
        // Nothing to forget while the file holds no password.
        cmdForgetPassword->setEnabled(!stored.isEmpty());
        line->addWidget(cmdForgetPassword);
        connect(cmdForgetPassword, &QToolButton::clicked, this, [this, edit] {
            // From now on valueOf returns the empty text instead of the stored password, and
            // accept writes it.
            m_forgetPassword = true;
            edit->clear();
            edit->setPlaceholderText(QStringLiteral("none"));
            cmdForgetPassword->setEnabled(false);
            check();
        });
    } else {
        edit->setText(stored);
    }
    // A password is never a folder or a file, so a field is wrapped at most once.
    if (s.kind == Kind::Folder || s.kind == Kind::File) {
        shown = new QWidget(parent);
        auto *line = new QHBoxLayout(shown);
        line->setContentsMargins(0, 0, 0, 0);
        edit->setParent(shown);
        line->addWidget(edit);
        auto *browse = new QPushButton(QStringLiteral("Browse\u2026"), shown);
        line->addWidget(browse);
        // Cancelling the file dialog returns an empty name and leaves the text as it was.
        connect(browse, &QPushButton::clicked, this, [this, edit, file = s.kind == Kind::File] {
            const QString chosen = file ? QFileDialog::getSaveFileName(this, QString(), edit->text())
                                        : QFileDialog::getExistingDirectory(this, QString(), edit->text());
            if (!chosen.isEmpty())
                edit->setText(chosen);
        });
    }
    // Also fires for a Browse choice and for the Forget button's clear.
    connect(edit, &QLineEdit::textChanged, this, &dlgSettings::check);
    return shown;
}

// Searches every descendant by object name; each field's editor carries its setting's key.
QWidget *dlgSettings::field(const QString &key) const { return findChild<QWidget *>(key); }

QLabel *dlgSettings::problemOf(const QString &key) const
{
    const Row *r = row(key);
    return r ? r->problem : nullptr;
}

QPushButton *dlgSettings::okButton() const { return m_buttons->button(QDialogButtonBox::Ok); }

const dlgSettings::Row *dlgSettings::row(const QString &key) const
{
    for (const Row &r : m_rows)
        if (r.setting->key == key)
            return &r;
    return nullptr;
}

QString dlgSettings::valueOf(const QString &key) const
{
    const Row *r = row(key);
    if (!r)
        return {};
    // A combo gives its item data, not the shown text: "auto (mpv chooses)" yields "auto".
    if (auto *box = qobject_cast<QComboBox *>(r->editor))
        return box->currentData().toString();
    const QString text = static_cast<QLineEdit *>(r->editor)->text();
    // An empty password field means "keep the stored one" unless Forget was pressed.
    if (r->setting->kind == Kind::Password && text.isEmpty() && !m_forgetPassword)
        return m_file.fileValue(key);
    return text;
}

QString dlgSettings::problem(const Row &r) const
{
    const QString value = valueOf(r.setting->key);
    QString problem = settings::settingProblem(*r.setting, value);
    // Folder and file checks run only after the table's check passes and only on a non-empty
    // value; an empty folder falls back to its placeholder.
    if (problem.isEmpty() && r.setting->kind == Kind::Folder && !value.isEmpty())
        problem = folderProblem(*r.setting, value);
    if (problem.isEmpty() && r.setting->kind == Kind::File && !value.isEmpty())
        problem = fileProblem(value);
    return problem;
}

void dlgSettings::check()
{
    bool right = true;
    QStringList changed;
    for (const Row &r : m_rows) {
        const QString wrong = problem(r);
        r.problem->setText(wrong);
        r.problem->setVisible(!wrong.isEmpty());
        right = right && wrong.isEmpty();
        const Setting &s = *r.setting;
        if (!s.onlyWithKey.isEmpty())
            r.cell->setEnabled(valueOf(s.onlyWithKey) == s.onlyWithValue);
        // Each changed group is listed once; two changed groups are joined with a comma.
        if (valueOf(s.key) != m_initial.value(s.key, valueOf(s.key)) && !changed.contains(s.group))
            changed << s.group;
    }
    okButton()->setEnabled(right);
    if (cmdTestConnection) {
        const Row *host = row(DaemonHost);
        // Test connection waits until the host field is enabled, host, port and password pass
        // their checks, and no probe is running.
        cmdTestConnection->setEnabled(host->editor->isEnabled() && problem(*host).isEmpty() &&
                                      problem(*row(DaemonPort)).isEmpty() && problem(*row(DaemonPassword)).isEmpty() &&
                                      !m_probing);
    }
    lblNextStart->setText(changed.isEmpty()
                              ? QString()
                              : QStringLiteral("%1: the change takes effect at the next start of tarvika.")
                                    .arg(changed.join(QStringLiteral(", "))));
    lblNextStart->setVisible(!changed.isEmpty());
}

void dlgSettings::testConnection()
{
    const player::MpdAddress address = daemonAddress(valueOf(DaemonHost), valueOf(DaemonPort), valueOf(DaemonPassword));
    bool given = false;
    const unsigned seconds = valueOf(DaemonTimeout).toUInt(&given);
    // Typed "5" waits 5000 ms; "0" or "abc" falls back to 3 seconds; "30" is cut to 10 seconds.
    const unsigned timeoutMs = std::min(kLongestProbeSeconds, given && seconds > 0 ? seconds : 3u) * 1000;
    lblTestConnection->setText(QStringLiteral("Connecting\u2026"));
    m_probing = true; // until its answer is shown: the future ends before the answer's event comes
    // The lambda holds copies of the address and timeout, so the probe reads no field from its
    // pool thread.
    m_probe.setFuture(QtConcurrent::run([address, timeoutMs] { return probeDaemon(address, timeoutMs); }));
    check();
}

void dlgSettings::showDevices(const QList<AudioDevice> &devices)
{
    for (const Row &r : m_rows) {
        auto *box = qobject_cast<QComboBox *>(r.editor);
        // Only the audio output and driver combos take devices.
        if (!box || r.setting->kind == Kind::Choice || r.setting->kind == Kind::Switch)
            continue;
        const QSignalBlocker quiet(box); // the choice stays as it was
        // A driver is the part of a device name before its first slash: "alsa/default" adds
        // "alsa", and addItem drops repeats.
        for (const AudioDevice &d : devices) {
            if (r.setting->kind == Kind::AudioOutput)
                addItem(box, d.name,
                        d.description.isEmpty() ? d.name : QStringLiteral("%1 (%2)").arg(d.description, d.name));
            else if (d.name.contains('/'))
                addItem(box, d.name.section('/', 0, 0), d.name.section('/', 0, 0));
        }
        addItem(box, QStringLiteral("null"), QStringLiteral("null (silence)"));
    }
}

void dlgSettings::accept()
{
    QHash<QString, QString> values;
    for (const Row &r : m_rows) {
        const Setting &s = *r.setting;
        const QString value = settings::normalized(s, valueOf(s.key));
        // An untouched password is left out of the values written.
        if (s.kind == Kind::Password && value == m_file.fileValue(s.key) && !m_forgetPassword)
            continue; // kept as it is
        values.insert(s.key, isCombo(s) && value == s.defaultValue ? QString() : value);
    }
    QString error;
    // On failure the dialog stays open with the reason shown, and the operator can correct a field
    // and press OK again.
    if (!settings::Settings::write(m_file.path(), values, error)) {
        lblError->setText(error);
        lblError->show();
        return;
    }
    QDialog::accept();
}

} // namespace app
