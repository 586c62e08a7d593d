#pragma once

#include <QByteArray>
#include <QString>

namespace asrun {

// A CSV file that rows are appended to whole: under an advisory lock, in one write at the
// end of the file, the header first when the file is new. A write that fails part way is
// taken back, so a reader never meets half a row, and rows of two programs never mix.
class RowFile {
public:
    // Appends `row`; false with the reason in `error` when it could not.
    static bool append(const QString &path, const QByteArray &header, const QByteArray &row, QString &error);
};

} // namespace asrun
