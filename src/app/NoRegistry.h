#pragma once

#include "app/Registry.h"

namespace app {

// This platform has no registry: every key is missing.
class NoRegistry : public Registry {
public:
    long RegOpenKeyEx(Key, const QString &, std::uint32_t, std::uint32_t, Key &opened) override
    {
        opened = 0;
        return FileNotFound;
    }
    long RegQueryValueEx(Key, const QString &, std::uint32_t &, char *, std::uint32_t &size) override
    {
        size = 0;
        return FileNotFound;
    }
    long RegCloseKey(Key) override { return Success; }
};

} // namespace app
