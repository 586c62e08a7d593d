/*
 * Hands each song's JSON document to a FileWriter that lives on a thread this output owns, so a
 * slow folder holds up only that thread. send renders the document and either starts a write or
 * parks the bytes while one is still out. written, reached through the writer's signal, reports
 * the result and then starts the parked write.
 */
#include "nowplaying/FileOutput.h"

#include "nowplaying/FileWriter.h"

#include <QJsonDocument>

namespace nowplaying {

namespace {
constexpr int kLongestWaitAtEndMs = 2000;
}

FileOutput::FileOutput(const QString &path, const Template &line, QObject *parent)
    : Output(parent), m_path(path), m_line(line), m_thread(new QThread), m_writer(new FileWriter)
{
    m_thread->setObjectName(QStringLiteral("now playing file"));
    m_writer->moveToThread(m_thread);
    // The writer lives on the other thread, so it is deleted there once that thread's loop has
    // stopped.
    connect(m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    connect(m_writer, &FileWriter::written, this, &FileOutput::written);
    m_thread->start();
}

FileOutput::~FileOutput()
{
    m_thread->quit();
    // A write that hangs (a share that stopped answering) must not hold the program's end: its
    // thread is left to the process's end.
    if (m_thread->wait(kLongestWaitAtEndMs))
        delete m_thread;
}

void FileOutput::send(const Song &song)
{
    const QByteArray bytes =
        QJsonDocument(song.json(m_line.render(song.fields(), Escape::Plain))).toJson(QJsonDocument::Indented);
    if (m_writing)
        m_waiting = bytes;
    else
        write(bytes);
}

void FileOutput::write(const QByteArray &bytes)
{
    // Set before the queued call, so a send that comes before the answer parks its bytes instead
    // of starting a second write.
    m_writing = true;
    // The call is queued to the writer's thread; path and bytes are captured by value, so that
    // thread never reads this object's members.
    QMetaObject::invokeMethod(m_writer, [writer = m_writer, path = m_path, bytes] { writer->write(path, bytes); });
}

void FileOutput::written(const QString &why)
{
    m_writing = false;
    if (why.isEmpty())
        emit delivered();
    else
        emit failed(why);
    // exchange empties the slot before writing, so the next written finds nothing parked unless a
    // newer song came in meanwhile.
    if (m_waiting)
        write(*std::exchange(m_waiting, std::nullopt));
}

} // namespace nowplaying
