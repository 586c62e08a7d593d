#include "watch/StreamLevel.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <cmath>

namespace watch {

namespace {

constexpr int AgainMs = 500;     // a stream not served is asked for again this often
constexpr qint64 StaleMs = 1000; // nothing for this long: the stream is not heard

qint64 steadyNow() { return QDeadlineTimer::current().deadline(); }

} // namespace

StreamLevel::StreamLevel(const QUrl &url)
    : m_url(url), m_context(new QObject), m_wave([this](double db) {
          m_level.store(db);
          m_heardAt.store(steadyNow());
      })
{
    m_thread.setObjectName(QStringLiteral("stream level"));
    m_context->moveToThread(&m_thread);
    // Deleted on its thread as the thread ends, with the manager and the reply in flight.
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(m_context, [this] { begin(); });
}

StreamLevel::~StreamLevel()
{
    m_thread.quit();
    m_thread.wait();
}

double StreamLevel::levelDb() const
{
    const qint64 heard = m_heardAt.load();
    if (heard < 0 || steadyNow() - heard > StaleMs)
        return std::nan("");
    return m_level.load();
}

void StreamLevel::begin()
{
    m_manager = new QNetworkAccessManager(m_context);
    m_again = new QTimer(m_context);
    m_again->setSingleShot(true);
    m_again->setInterval(AgainMs);
    QObject::connect(m_again, &QTimer::timeout, m_context, [this] { ask(); });
    ask();
}

void StreamLevel::ask()
{
    m_wave.reset();
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_manager->get(request);
    QObject::connect(reply, &QNetworkReply::readyRead, m_context, [this, reply] { m_wave.feed(reply->readAll()); });
    QObject::connect(reply, &QNetworkReply::finished, m_context, [this, reply] {
        reply->deleteLater();
        m_again->start();
    });
}

} // namespace watch
