#pragma once

#include <QString>
#include <cstdint>

namespace app {

// The three registry calls the About box reads settings with, shaped as the
// platform's own: results are error codes (Success when it worked), data comes
// back in the caller's buffer with its type and its size in bytes.
class Registry {
public:
    using Key = std::uintptr_t;
    static constexpr Key LocalMachine = 0x80000002;
    static constexpr long Success = 0;
    static constexpr long FileNotFound = 2;
    static constexpr std::uint32_t StringType = 1; // text, usually ending in a NUL
    static constexpr std::uint32_t DWordType = 4;  // 32-bit number, low byte first

    virtual ~Registry() = default;

    virtual long RegOpenKeyEx(Key root, const QString &subKey, std::uint32_t options, std::uint32_t access,
                              Key &opened) = 0;
    // size holds the buffer's size on the way in and the data's size on the way out.
    virtual long RegQueryValueEx(Key key, const QString &valueName, std::uint32_t &type, char *buffer,
                                 std::uint32_t &size) = 0;
    virtual long RegCloseKey(Key key) = 0;
};

} // namespace app
