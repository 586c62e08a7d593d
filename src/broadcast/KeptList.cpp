/*
 * Turns the kept list and the on-air state into two separate QDataStream byte blobs and reads them
 * back. Each blob opens with its own magic number and closes with an end mark. A read is rejected
 * when the magic differs, when the stream faulted, or when bytes remain after the mark. After
 * loading, renumber gives every row a fresh id and sends the memory and air references through the
 * same table. airRow and rowCutOff then find the on-air entry by that id.
 */
#include "broadcast/KeptList.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>

namespace broadcast {

namespace {

// A file that does not end with its mark was cut short: a disk that lost the end of a write.
constexpr quint32 ListMagic = 0x544b4c31; // "TKL1"
constexpr quint32 AirMagic = 0x544b4131;  // "TKA1"
constexpr quint32 EndMark = 0x454e4421;   // "END!"

void writeMemory(QDataStream &out, const Broadcast::Memory &m)
{
    // The field order must match readMemory exactly. The optional resume is always written as a
    // presence flag plus a value, 0 when it is absent.
    out << quint64(m.onAir) << quint64(m.onAirNext) << m.resume.has_value() << quint64(m.resume.value_or(0))
        << m.resumeAt << m.finishing << m.stopArmed;
}

Broadcast::Memory readMemory(QDataStream &in)
{
    Broadcast::Memory m;
    quint64 onAir = 0, onAirNext = 0, resume = 0;
    bool hasResume = false;
    in >> onAir >> onAirNext >> hasResume >> resume >> m.resumeAt >> m.finishing >> m.stopArmed;
    m.onAir = onAir;
    m.onAirNext = onAirNext;
    // Without the flag the value read is only a placeholder, and resume stays empty.
    if (hasResume)
        m.resume = resume;
    return m;
}

bool ends(QDataStream &in)
{
    quint32 mark = 0;
    in >> mark;
    // A read past the data faults the status, a wrong mark means the file was cut short, and
    // leftover bytes mean the blob is not as written.
    return in.status() == QDataStream::Ok && mark == EndMark && in.atEnd();
}

} // namespace

QByteArray KeptList::listBytes(const std::vector<Broadcast::Row> &rows, const Broadcast::Memory &memory)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writers and readers pin the same stream version so the encoding agrees on both sides.
    out.setVersion(QDataStream::Qt_6_0);
    out << ListMagic;
    writeMemory(out, memory);
    // The count comes before the rows so the reader can bound it before reserving.
    out << quint32(rows.size());
    for (const Broadcast::Row &row : rows)
        out << quint64(row.id) << row.path << qint32(row.seconds) << row.known << row.title;
    out << EndMark;
    return bytes;
}

QByteArray KeptList::airBytes(const Air &air)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << AirMagic << quint64(air.entry) << qint32(air.positionMs) << air.playing << air.ended << EndMark;
    return bytes;
}

std::optional<KeptList> KeptList::fromListBytes(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, count = 0;
    in >> magic;
    if (magic != ListMagic)
        return std::nullopt;
    KeptList kept;
    kept.memory = readMemory(in);
    in >> count;
    // Every row takes more than 16 bytes: a count beyond that is a damaged file, not a reason to run out of memory.
    if (in.status() != QDataStream::Ok || count > quint32(bytes.size() / 16))
        return std::nullopt;
    // The bound above caps this: a 1,600-byte blob allows at most 100 rows.
    kept.rows.reserve(count);
    // The loop stops early once the stream faults, and ends() then rejects the partial list.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint64 id = 0;
        qint32 seconds = 0;
        Broadcast::Row row;
        in >> id >> row.path >> seconds >> row.known >> row.title;
        row.id = id;
        row.seconds = seconds;
        kept.rows.push_back(std::move(row));
    }
    if (!ends(in))
        return std::nullopt;
    return kept;
}

std::optional<KeptList::Air> KeptList::fromAirBytes(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint64 entry = 0;
    qint32 position = 0;
    Air air;
    in >> magic >> entry >> position >> air.playing >> air.ended;
    // The magic is checked only after the whole read. A short blob faults the stream, so ends()
    // fails either way.
    if (magic != AirMagic || !ends(in))
        return std::nullopt;
    air.entry = entry;
    air.positionMs = position;
    return air;
}

void KeptList::renumber()
{
    QHash<EntryId, EntryId> now;
    now.reserve(qsizetype(rows.size()));
    for (Broadcast::Row &row : rows) {
        const EntryId fresh = ui::newEntryId();
        // If two rows shared an old id, the later row's fresh id wins in the map.
        now.insert(row.id, fresh);
        row.id = fresh;
    }
    // Id 0 means none and stays 0. An id not among the rows also becomes 0, because QHash::value
    // returns a default for a missing key.
    const auto follow = [&now](EntryId id) { return id ? now.value(id) : 0; };
    memory.onAir = follow(memory.onAir);
    memory.onAirNext = follow(memory.onAirNext);
    if (memory.resume)
        memory.resume = follow(*memory.resume);
    air.entry = follow(air.entry);
}

int KeptList::airRow() const
{
    if (!air.entry)
        return 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == air.entry)
            return int(i + 1);
    return 0;
}

// Paused or ended air gives 0, and so does an on-air entry missing from the rows.
int KeptList::rowCutOff() const { return air.playing && !air.ended ? airRow() : 0; }

} // namespace broadcast
