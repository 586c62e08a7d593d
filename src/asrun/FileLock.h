#pragma once

#include <QString>

namespace asrun {

// An advisory lock on a small file, held for as long as the object lives. The lock is
// checked to be on the file that is at the path once it is held: a program that removed the
// file meanwhile (its owner, or a recovery that held it before us) would leave us a lock on
// a file nobody else can see. Only the holder removes the file.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    ~FileLock(); // releases; the file stays
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits for the lock when `wait`, else gives up at once when another program holds it.
    // False when it is held elsewhere (`busy`) or cannot be taken (the reason in `error`).
    bool take(const QString &path, bool wait, bool &busy, QString &error);
    bool held() const { return m_fd >= 0; }
    // Removes the file, then lets the lock go.
    void remove();

private:
    void release();

    QString m_path;
    int m_fd = -1;
};

} // namespace asrun
