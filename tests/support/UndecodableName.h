#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>
#include <cstdio>
#include <stdexcept>

// A file whose name is not valid UTF-8, made by renaming an existing file within its folder
// to a name of raw bytes (`name`, e.g. "caf\xE9.ogg"). Removed with this object: Qt cannot
// name it to remove it with its folder.
struct UndecodableName {
    QByteArray path;   // as the file system holds it
    QString decoded;   // as Qt decodes it: a replacement character for each byte it cannot read
    QUrl url;          // as a file manager's drag carries it

    UndecodableName(const QString &file, const QByteArray &name)
    {
        const QByteArray from = QFile::encodeName(file);
        path = from.left(from.lastIndexOf('/') + 1) + name;
        if (std::rename(from.constData(), path.constData()) != 0)
            throw std::runtime_error("cannot rename " + from.toStdString());
        decoded = QFile::decodeName(path);
        url = QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
    }
    ~UndecodableName() { std::remove(path.constData()); }
    UndecodableName(const UndecodableName &) = delete;
    UndecodableName &operator=(const UndecodableName &) = delete;
};
