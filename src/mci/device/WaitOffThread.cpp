#include "mci/device/WaitOffThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>

void waitOffThread(const std::function<void()> &work)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued to this thread: a work that ends before the loop runs still ends it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait(); // the loop also ends when the application quits
}
