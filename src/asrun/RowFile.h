#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace asrun {

// CSV files that rows are appended to whole: under an advisory lock, in one write at the end
// of the file, the header first when the file is new, flushed, with the folder flushed after
// a file is made. A write that fails part way is taken back, so a reader never meets half a
// row, and rows of two programs never mix. A row torn by a power cut is closed first (its
// open quote too), so the next row reads as a row.
class RowFile {
public:
    // Appends `row` unless `check` finds `id` in the file already (a row that may have been
    // written before a flush or a close failed, or by the program whose row this was). False,
    // with the reason in `error`, when the row may not be on disk.
    bool append(const QString &path, const QByteArray &header, const QByteArray &row, const QByteArray &id, bool check,
                QString &error);

private:
    // How far a file has been read, and whether it ends inside a quoted field.
    struct Seen {
        quint64 device = 0, inode = 0;
        qint64 size = 0;
        bool inQuotes = false;
        char last = '\n';
    };
    bool readTail(int fd, qint64 size, Seen &seen, const QByteArray &id, bool &found, bool check);

    QHash<QString, Seen> m_seen;
};

} // namespace asrun
