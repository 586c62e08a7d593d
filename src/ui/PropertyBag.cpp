/*
 * Holds settings as a vector of key-value pairs searched linearly, so keys() gives them in the
 * order each key was first written.
 */
#include "ui/PropertyBag.h"

#include <algorithm>

namespace ui {

QVariant PropertyBag::read(const QString &key, const QVariant &defaultValue) const
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &e) { return e.first == key; });
    return it == m_entries.end() ? defaultValue : it->second;
}

void PropertyBag::write(const QString &key, const QVariant &value, const QVariant &defaultValue)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &e) { return e.first == key; });
    // Writing a value equal to the default removes the key, so a later read with that default
    // still gets it back; with no valid default given, every value is stored.
    if (defaultValue.isValid() && value == defaultValue) {
        if (it != m_entries.end())
            m_entries.erase(it);
        return;
    }
    // An existing key is updated in place and keeps its position; a new key goes to the end.
    if (it != m_entries.end())
        it->second = value;
    else
        m_entries.emplace_back(key, value);
}

bool PropertyBag::contains(const QString &key) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto &e) { return e.first == key; });
}

QStringList PropertyBag::keys() const
{
    QStringList out;
    for (const auto &e : m_entries)
        out << e.first;
    return out;
}

} // namespace ui
