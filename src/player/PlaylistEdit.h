#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace player {

// The edits that turn the engine's playlist into a new one while sparing the entry on
// air: only the stretch between the common head and the common tail is touched, and the
// entry on air is never removed while its key is still in the new list.
//
// The steps use the engine's list semantics: ClearOthers removes every entry but the one
// on air; Remove(index); Append(the new list's entry `source`) at the end; Move(index, to)
// puts the entry at index in the place of the entry at `to` (to == length: the end).
class PlaylistEdit {
public:
    enum class Kind { ClearOthers, Remove, Append, Move };
    struct Step {
        Kind kind;
        int index = 0; // Remove, Move: the entry; Append: its index in the new list
        int to = 0;    // Move only
        bool operator==(const Step &) const = default;
    };

    // onAir: the index in `from` of the entry the engine plays (or is about to play), -1 for none.
    // Entries are equal when their keys are: paths, or identities.
    static PlaylistEdit plan(const QStringList &from, const QStringList &to, int onAir);
    static PlaylistEdit plan(const QList<quint64> &from, const QList<quint64> &to, int onAir);

    const std::vector<Step> &steps() const { return m_steps; }
    // Where the entry on air ends up in the new list; -1 when there is none or it was removed.
    int onAirAfter() const { return m_onAirAfter; }
    // The entry on air is gone from the new list: the last step removes it, and the engine
    // goes on with the entry that took its place.
    bool replacesOnAir() const { return m_replacesOnAir; }
    // Where an entry of the old list is found in the new one: the same entry when it was
    // kept, else the new entry that took its place (the new length when none did).
    int mapIndex(int oldIndex) const;

private:
    template <typename Keys> static PlaylistEdit planKeys(const Keys &from, const Keys &to, int onAir);
    void removeOldMiddle(int onAirInMiddle);
    void insertNewMiddle(int onAirInMiddle);
    void append(int source) { m_steps.push_back({Kind::Append, source}); }
    void move(int index, int to) { m_steps.push_back({Kind::Move, index, to}); }

    std::vector<Step> m_steps;
    int m_oldLength = 0, m_newLength = 0;
    int m_head = 0, m_tail = 0; // entries equal at the start and at the end of both lists
    int m_onAir = -1, m_onAirAfter = -1;
    bool m_replacesOnAir = false;
};

} // namespace player
