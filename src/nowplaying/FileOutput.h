#pragma once

#include "nowplaying/Output.h"
#include "nowplaying/Template.h"

#include <QThread>
#include <optional>

namespace nowplaying {

class FileWriter;

// The song on air as a JSON document in a file, written whole or not at all on a thread of its
// own; `line` makes its text. A song that begins while the last is still being written waits, and
// only the newest waits.
class FileOutput : public Output {
    Q_OBJECT

public:
    FileOutput(const QString &path, const Template &line, QObject *parent = nullptr);
    ~FileOutput() override;

    void send(const Song &song) override;
    QString name() const override { return m_path; }

private:
    void write(const QByteArray &bytes);
    void written(const QString &why);

    QString m_path;
    Template m_line;
    QThread *m_thread;
    FileWriter *m_writer;
    bool m_writing = false;
    std::optional<QByteArray> m_waiting;
};

} // namespace nowplaying
