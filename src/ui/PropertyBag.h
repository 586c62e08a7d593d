#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace ui {

// A control's stored settings: keys with values, kept in the order they were written.
// A value equal to its default is not stored, so a bag holds only what differs.
class PropertyBag {
public:
    QVariant read(const QString &key, const QVariant &defaultValue = {}) const;
    void write(const QString &key, const QVariant &value, const QVariant &defaultValue = {});

    bool contains(const QString &key) const;
    QStringList keys() const; // in writing order
    void clear() { m_entries.clear(); }

private:
    std::vector<std::pair<QString, QVariant>> m_entries;
};

} // namespace ui
