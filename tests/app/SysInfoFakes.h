#pragma once

#include "app/ProgramStarter.h"
#include "app/Registry.h"

#include <QByteArray>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

// A registry of a few keys under HKEY_LOCAL_MACHINE that records how it is used.
class FakeRegistry : public app::Registry {
public:
    struct Value {
        std::uint32_t type;
        QByteArray data;
    };
    std::map<QString, std::map<QString, Value>> keys; // key name -> value name -> value

    QStringList openedKeys;                   // every key asked for
    std::vector<std::uint32_t> accessMasks;   // with the access asked for
    std::vector<std::uint32_t> bufferSizes;   // the size offered for each query
    std::vector<Key> closed;
    std::vector<Key> handed;                  // handles of keys opened

    long RegOpenKeyEx(Key root, const QString &subKey, std::uint32_t, std::uint32_t access, Key &opened) override
    {
        openedKeys << subKey;
        accessMasks.push_back(access);
        if (root != LocalMachine || !keys.count(subKey)) {
            opened = 0;
            return FileNotFound;
        }
        m_names.push_back(subKey);
        opened = Key(m_names.size()) + 0x100;
        handed.push_back(opened);
        return Success;
    }

    long RegQueryValueEx(Key key, const QString &valueName, std::uint32_t &type, char *buffer,
                         std::uint32_t &size) override
    {
        bufferSizes.push_back(size);
        const auto &values = keys.at(m_names.at(key - 0x101));
        const auto it = values.find(valueName);
        if (it == values.end())
            return FileNotFound;
        if (std::uint32_t(it->second.data.size()) > size)
            return 234; // more data than the buffer holds
        type = it->second.type;
        size = std::uint32_t(it->second.data.size());
        std::copy(it->second.data.begin(), it->second.data.end(), buffer);
        return Success;
    }

    long RegCloseKey(Key key) override
    {
        closed.push_back(key);
        return Success;
    }

private:
    std::vector<QString> m_names;
};

// Records the programs it is asked to start; starts nothing.
class RecordingStarter : public app::ProgramStarter {
public:
    std::vector<std::pair<QString, QStringList>> started;
    bool succeeds = true;

    bool start(const QString &program, const QStringList &arguments) override
    {
        started.emplace_back(program, arguments);
        return succeeds;
    }
};
