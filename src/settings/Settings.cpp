/*
 * Gathers each setting of the table from the ini file and then from the environment, keeping the
 * two apart in m_file and m_environment. value() and source() prefer the environment, then the
 * file, then the default. Values that either source refuses go to m_refused along with where they
 * came from. Each problem is kept in m_problems and also handed to the journal. write() is static
 * and works on a given path.
 */
#include "settings/Settings.h"

#include "settings/MpdHost.h"
#include "settings/SettingCheck.h"
#include "settings/SettingsTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>

namespace settings {

namespace {

constexpr auto OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

QString home(const QProcessEnvironment &environment)
{
    return environment.value(QStringLiteral("HOME"), QDir::homePath());
}

// The base directory rules ignore a relative folder.
QString baseFolder(const QProcessEnvironment &environment, const QString &variable, const QString &fallback)
{
    const QString folder = environment.value(variable);
    // For example, with XDG_CONFIG_HOME unset or set to "conf" and HOME=/home/u, the result is
    // /home/u/.config.
    return QDir::isAbsolutePath(folder) ? folder : QDir(home(environment)).filePath(fallback);
}

bool ownerOnly(const QString &path)
{
    constexpr auto others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // False for a missing file; otherwise true only when group and others hold no permission bit
    // at all.
    return QFileInfo::exists(path) && !(QFile::permissions(path) & others);
}

} // namespace

QString Settings::defaultPath(const QProcessEnvironment &environment)
{
    return QDir(baseFolder(environment, QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config")))
        .filePath(QStringLiteral("tarvika/tarvika.conf"));
}

Settings::Settings(const QString &path, const QProcessEnvironment &environment, Journal journal)
    : m_path(path), m_journal(std::move(journal))
{
    // Without a journal, warnings go to standard error, flushed at once.
    if (!m_journal)
        m_journal = [](const QString &line) {
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        };
    m_asRunDefault = QDir(baseFolder(environment, QStringLiteral("XDG_STATE_HOME"), QStringLiteral(".local/state")))
                         .filePath(QStringLiteral("tarvika/as-run"));
    // The file is read first because the environment's warnings say whether the file's value or
    // the default stands in for a refused one.
    readFile();
    readEnvironment(environment);
}

void Settings::readFile()
{
    // No file is no problem: every setting keeps its default and nothing is said.
    if (!QFileInfo::exists(m_path))
        return;
    QSettings file(m_path, QSettings::IniFormat);
    file.allKeys(); // reads it, so that status() tells
    if (file.status() != QSettings::NoError) {
        say(QStringLiteral("%1 cannot be read: every setting is its default").arg(m_path));
        return;
    }
    for (const Setting &setting : settingsTable()) {
        if (!file.contains(setting.key))
            continue;
        const QVariant value = file.value(setting.key);
        // A comma outside quotes makes a list, which no setting is.
        const QString problem = value.typeId() == QMetaType::QString
                                    ? settingProblem(setting, value.toString())
                                    : QStringLiteral("not one text (quote a value that holds a comma)");
        // A refused value stays out of m_file, so the default is used while refused() still shows
        // what the file said. An empty accepted value is not stored either.
        if (!problem.isEmpty()) {
            say(QStringLiteral("%1 in %2: %3; the default is used").arg(setting.key, m_path, problem));
            m_refused.insert(setting.key, {value.toString(), m_path});
        }
        else if (!value.toString().isEmpty())
            m_file.insert(setting.key, normalized(setting, value.toString()));
    }
}

void Settings::readEnvironment(const QProcessEnvironment &environment)
{
    for (const Setting &setting : settingsTable()) {
        QString value = environment.value(setting.environment);
        if (setting.environment.isEmpty() || value.isEmpty())
            continue;
        // MPD_HOST names the daemon and its password together: a password from the file is never
        // sent to a daemon the environment chose.
        if (setting.environment == u"MPD_HOST") {
            const MpdHost host = MpdHost::parse(value);
            // The same MPD_HOST feeds both settings: "pw@h" gives the password setting "pw" and
            // the host setting "h". A bare "h" gives the password an empty value, which passes the
            // check and is stored, so it wins over a password in the file.
            value = setting.kind == Kind::Password ? host.password : host.host;
        }
        const QString problem = settingProblem(setting, value);
        if (problem.isEmpty())
            m_environment.insert(setting.key, normalized(setting, value));
        else if (setting.kind != Kind::Password) {
            m_refused.insert(setting.key, {value, setting.environment});
            say(QStringLiteral("%1 in the environment (%2): %3; %4 is used")
                    .arg(setting.environment, setting.key, problem,
                         m_file.contains(setting.key) ? QStringLiteral("the file's") : QStringLiteral("the default")));
        }
    }
}

void Settings::say(const QString &problem)
{
    m_problems << problem;
    m_journal(QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(" tarvika: warning: ") + problem);
}

std::optional<Settings::Refused> Settings::refused(const QString &key) const
{
    const auto found = m_refused.constFind(key);
    return found == m_refused.cend() ? std::nullopt : std::optional<Refused>(*found);
}

QString Settings::value(const QString &key) const
{
    if (m_environment.contains(key))
        return m_environment.value(key);
    return m_file.contains(key) ? m_file.value(key) : defaultValue(key);
}

Settings::Source Settings::source(const QString &key) const
{
    if (m_environment.contains(key))
        return Source::Environment;
    return m_file.contains(key) ? Source::File : Source::Default;
}

QString Settings::defaultValue(const QString &key) const
{
    // The as-run folder's default depends on XDG_STATE_HOME, so it is worked out in the
    // constructor rather than taken from the table.
    if (key == QLatin1String(keys::AsRunFolder))
        return m_asRunDefault;
    const Setting *setting = findSetting(key);
    return setting ? setting->defaultValue : QString();
}

bool Settings::write(const QString &path, const QHash<QString, QString> &values, QString &error)
{
    const QString cannot = QStringLiteral("The settings cannot be written to %1: %2");
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = cannot.arg(path, QStringLiteral("its folder cannot be made"));
        return false;
    }
    // QSettings writes a temporary file that takes the mode of the one it replaces: the password must
    // never sit in a file others can read, not even for a moment.
    QFile file(path);
    // A new file is made with owner-only mode and NewOnly, which fails if the file appeared in the
    // meantime. An existing file has its mode narrowed before QSettings touches it.
    if (!file.exists() ? !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly)
                       : !file.setPermissions(OwnerOnly)) {
        error = cannot.arg(path, file.errorString());
        return false;
    }
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it) {
        // An empty value removes the key, so the setting goes back to its default.
        if (it.value().isEmpty())
            settings.remove(it.key());
        else
            settings.setValue(it.key(), it.value());
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        error = cannot.arg(path, settings.status() == QSettings::AccessError ? QStringLiteral("access denied")
                                                                             : QStringLiteral("a format error"));
        return false;
    }
    // The mode is checked again after QSettings has replaced the file. If it widened, it is set
    // once more and checked again.
    if (!ownerOnly(path) && !(QFile::setPermissions(path, OwnerOnly) && ownerOnly(path))) {
        error = cannot.arg(path, QStringLiteral("it cannot be made readable by its owner alone"));
        return false;
    }
    return true;
}

} // namespace settings
