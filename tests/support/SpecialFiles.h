#pragma once

#include <QFile>
#include <QString>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Things that are not regular files, made where a reader expects one. A FIFO without a
// writer makes a plain open() for reading wait forever; a socket cannot be opened at all.

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// A bound Unix socket at path; the socket file stays after the descriptor is closed.
inline bool makeSocketFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    if (native.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A character device in a file's place: a link to /dev/null, which reads as empty.
inline bool makeDeviceLink(const QString &path)
{
    return QFile::link(QStringLiteral("/dev/null"), path);
}

// A symbolic link at path holding target as written (a relative target stays relative, as
// messages then show it); the target need not exist.
inline bool makeLink(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) ==
           0;
}

enum class SpecialFile { Fifo, Socket, Device };

inline bool makeSpecialFile(SpecialFile kind, const QString &path)
{
    switch (kind) {
    case SpecialFile::Fifo:
        return makeFifo(path);
    case SpecialFile::Socket:
        return makeSocketFile(path);
    case SpecialFile::Device:
        return makeDeviceLink(path);
    }
    return false;
}

inline const char *specialFileName(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Fifo:
        return "FIFO";
    case SpecialFile::Socket:
        return "socket";
    case SpecialFile::Device:
        return "device";
    }
    return "";
}

inline constexpr SpecialFile allSpecialFiles[] = {SpecialFile::Fifo, SpecialFile::Socket,
                                                  SpecialFile::Device};
