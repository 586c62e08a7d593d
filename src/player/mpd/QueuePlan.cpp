#include "player/mpd/QueuePlan.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>

namespace player {

using ui::EntryId;

namespace {

struct Pairing {
    std::vector<int> target; // for each current entry: the wanted index it keeps, or -1
    std::vector<int> source; // for each wanted entry: the current index kept for it, or -1

    void pair(int i, int j)
    {
        target[i] = j;
        source[j] = i;
    }
};

// Pairs equal keys: the common head and tail first (one insertion, deletion or
// rewrite of the same list costs nothing there), then the middle key by key,
// in order. Every pair saves an add and a delete.
Pairing pairEntries(const std::vector<EntryId> &current, int onAir, const std::vector<EntryId> &wanted)
{
    const int m = int(current.size());
    const int n = int(wanted.size());
    Pairing p{std::vector<int>(m, -1), std::vector<int>(n, -1)};

    int head = 0;
    while (head < m && head < n && current[head] == wanted[head]) {
        p.pair(head, head);
        ++head;
    }
    int tail = 0;
    while (tail < m - head && tail < n - head && current[m - 1 - tail] == wanted[n - 1 - tail]) {
        p.pair(m - 1 - tail, n - 1 - tail);
        ++tail;
    }

    QHash<EntryId, std::pair<std::vector<int>, std::vector<int>>> byKey;
    for (int i = head; i < m - tail; ++i)
        byKey[current[i]].first.push_back(i);
    for (int j = head; j < n - tail; ++j) {
        auto it = byKey.find(wanted[j]);
        if (it != byKey.end())
            it->second.push_back(j);
    }
    for (auto it = byKey.begin(); it != byKey.end(); ++it) {
        std::vector<int> &have = it->first;
        const std::vector<int> &want = it->second;
        const size_t k = std::min(have.size(), want.size());
        if (k == 0)
            continue;
        // More copies than wanted: the entry on air is among those kept.
        if (have.size() > k && onAir > have[k - 1] && std::binary_search(have.begin(), have.end(), onAir))
            have[k - 1] = onAir;
        for (size_t t = 0; t < k; ++t)
            p.pair(have[t], want[t]);
    }

    // Its key is wanted, but every copy went to another entry: take the nearest.
    if (onAir >= 0 && p.target[onAir] < 0) {
        int best = -1;
        for (int j = 0; j < n; ++j)
            if (wanted[j] == current[onAir] && (best < 0 || std::abs(j - onAir) < std::abs(best - onAir)))
                best = j;
        if (best >= 0) {
            if (p.source[best] >= 0)
                p.target[p.source[best]] = -1;
            p.pair(onAir, best);
        }
    }
    return p;
}

// Marks the kept entries that stay in place: a longest run whose wanted indices
// increase in queue order. Every other kept entry needs one move.
std::vector<bool> entriesInPlace(const std::vector<int> &target)
{
    std::vector<int> kept;
    for (int i = 0; i < int(target.size()); ++i)
        if (target[i] >= 0)
            kept.push_back(i);

    std::vector<int> tails; // positions in `kept` ending the best run of each length
    std::vector<int> previous(kept.size(), -1);
    for (int k = 0; k < int(kept.size()); ++k) {
        const int value = target[kept[k]];
        auto it =
            std::lower_bound(tails.begin(), tails.end(), value, [&](int t, int v) { return target[kept[t]] < v; });
        if (it != tails.begin())
            previous[k] = *(it - 1);
        if (it == tails.end())
            tails.push_back(k);
        else
            *it = k;
    }
    std::vector<bool> inPlace(target.size(), false);
    for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[k])
        inPlace[kept[k]] = true;
    return inPlace;
}

void addDeletes(const std::vector<int> &target, const std::vector<bool> &onDaemon, std::vector<QueueEdit> &edits)
{
    std::vector<int> position(target.size());
    int held = 0;
    for (size_t i = 0; i < target.size(); ++i) {
        position[i] = held;
        held += onDaemon[i] ? 1 : 0;
    }
    // From the end, so that the positions before each range stay valid.
    int from = -1, to = -1;
    for (int i = int(target.size()) - 1; i >= 0; --i) {
        if (target[i] >= 0 || !onDaemon[i])
            continue;
        if (position[i] == from - 1) {
            from = position[i];
            continue;
        }
        if (from >= 0)
            edits.push_back({.kind = QueueEdit::Delete, .from = from, .to = to});
        from = position[i];
        to = from + 1;
    }
    if (from >= 0)
        edits.push_back({.kind = QueueEdit::Delete, .from = from, .to = to});
}

void addMoves(const std::vector<int> &target, const std::vector<bool> &onDaemon, const std::vector<bool> &inPlace,
              std::vector<QueueEdit> &edits)
{
    struct Kept {
        int wanted;
        bool held;
        int item;
    };
    std::vector<Kept> order; // the kept entries as they stand after the deletes
    std::vector<Kept> movers;
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] < 0)
            continue;
        order.push_back({target[i], bool(onDaemon[i]), int(i)});
        if (!inPlace[i])
            movers.push_back(order.back());
    }
    std::sort(movers.begin(), movers.end(), [](const Kept &a, const Kept &b) { return a.wanted < b.wanted; });

    auto heldBefore = [&](size_t end) {
        return int(std::count_if(order.begin(), order.begin() + end, [](const Kept &k) { return k.held; }));
    };
    // In wanted order: each mover goes right after the last entry that precedes it.
    for (const Kept &mover : movers) {
        const size_t at =
            std::find_if(order.begin(), order.end(), [&](const Kept &k) { return k.wanted == mover.wanted; }) -
            order.begin();
        const int from = heldBefore(at);
        order.erase(order.begin() + at);
        size_t to = 0;
        for (size_t k = 0; k < order.size(); ++k)
            if (order[k].wanted < mover.wanted)
                to = k + 1;
        order.insert(order.begin() + to, mover);
        const int toPosition = heldBefore(to);
        if (mover.held && from != toPosition)
            edits.push_back({.kind = QueueEdit::Move, .from = from, .to = toPosition, .item = mover.item});
    }
}

} // namespace

QueuePlan QueuePlan::make(const std::vector<EntryId> &current, const std::vector<bool> &onDaemon, int onAir,
                          const std::vector<EntryId> &wanted)
{
    Pairing pairing = pairEntries(current, onAir, wanted);
    QueuePlan plan;
    addDeletes(pairing.target, onDaemon, plan.edits);
    addMoves(pairing.target, onDaemon, entriesInPlace(pairing.target), plan.edits);

    // Everything kept now stands in wanted order: each add goes after what precedes it.
    const std::vector<int> &source = pairing.source;
    const int n = int(wanted.size());
    const int onAirTarget = onAir >= 0 ? pairing.target[onAir] : -1;
    int length = 0; // the daemon's
    for (int j = 0; j < n; ++j)
        length += source[j] >= 0 && onDaemon[source[j]] ? 1 : 0;
    int held = 0; // entries before the wanted index j
    for (int j = 0; j < n;) {
        if (source[j] >= 0) {
            held += onDaemon[source[j]] ? 1 : 0;
            ++j;
            continue;
        }
        int end = j;
        while (end < n && source[end] < 0)
            ++end;
        const int run = end - j;
        std::vector<QueueEdit> &edits = plan.edits;
        if (end <= onAirTarget && run > 1) {
            const int move = int(edits.size()) + run;
            for (int k = 0; k < run; ++k)
                edits.push_back({.kind = QueueEdit::Add, .to = length + k, .wanted = j + k, .placedBy = move});
            edits.push_back({.kind = QueueEdit::Move, .from = length, .to = held, .count = run});
        } else {
            for (int k = 0; k < run; ++k)
                edits.push_back(
                    {.kind = QueueEdit::Add, .to = held + k, .wanted = j + k, .placedBy = int(edits.size())});
        }
        held += run;
        length += run;
        j = end;
    }
    plan.source = std::move(pairing.source);
    return plan;
}

} // namespace player
