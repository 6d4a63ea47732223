/*
 * Describes a file by the size and modification time from stat, optionally with a CRC-32 of its
 * whole contents, and explains in words how two such descriptions differ. statOf and of both go
 * through lookAt and entryOf. of then reads the file through a 1 MiB buffer and keeps the digest
 * only if the file's entry is unchanged after the read. fileChangeReason compares two results in a
 * fixed order and reports the first difference.
 */
#include "app/FileIdentity.h"

#include <QCoreApplication>
#include <QFile>

#include <zlib.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool lookAt(const QByteArray& path, struct stat& st)
{
    // Only regular files count: a directory or a failed stat yields a default identity with exists
    // false.
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

FileIdentity entryOf(const struct stat& st)
{
    FileIdentity identity;
    identity.exists = true;
    identity.size = std::int64_t(st.st_size);
    // Seconds and nanoseconds are folded into one count: 2 s and 5 ns give 2000000005.
    identity.modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return identity;
}

} // namespace

FileIdentity FileIdentity::statOf(const QString& path)
{
    struct stat st;
    return lookAt(QFile::encodeName(path), st) ? entryOf(st) : FileIdentity();
}

FileIdentity FileIdentity::of(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (!lookAt(name, st))
        return FileIdentity();
    FileIdentity identity = entryOf(st);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    // A file that stats but cannot be opened still gets its size and time, just no digest.
    if (fd < 0)
        return identity;
    std::vector<unsigned char> buffer(1 << 20);
    uLong crc = crc32_z(0, Z_NULL, 0);
    std::int64_t total = 0;
    bool readWhole = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // An interrupted read is retried. Any other error ends the loop without a digest.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            readWhole = false;
            break;
        }
        if (n == 0)
            break;
        crc = crc32_z(crc, buffer.data(), z_size_t(n));
        total += n;
    }
    ::close(fd);
    // Written to meanwhile: the digest would describe neither the file before nor the file after.
    struct stat after;
    // The bytes read must equal the size seen before the read, and a second stat must show the
    // same existence, size and time.
    if (readWhole && total == identity.size && lookAt(name, after) && entryOf(after).sameEntry(identity)) {
        identity.hasDigest = true;
        identity.digest = std::uint32_t(crc);
    }
    return identity;
}

QString fileChangeReason(const FileIdentity& was, const FileIdentity& now, ReasonFor reader)
{
    // The host's documentation gives the reasons in English; the log shows them in the interface's language.
    const auto say = [reader](const char* text) {
        return reader == ReasonFor::Log ? QCoreApplication::translate("FileIdentity", text) : QString::fromLatin1(text);
    };
    // Checks run from coarse to fine and the first difference wins: a size change is reported even
    // when the time also changed.
    if (!now.exists)
        return say(QT_TRANSLATE_NOOP("FileIdentity", "it is no longer there"));
    if (!was.exists)
        return say(QT_TRANSLATE_NOOP("FileIdentity", "it was not there"));
    if (now.size != was.size)
        return say(QT_TRANSLATE_NOOP("FileIdentity", "its size changed from %1 to %2 bytes")).arg(was.size).arg(now.size);
    if (now.modified != was.modified)
        return say(QT_TRANSLATE_NOOP("FileIdentity", "its modification time changed"));
    if (was.hasDigest && now.hasDigest && was.digest != now.digest)
        return say(QT_TRANSLATE_NOOP("FileIdentity", "its contents changed"));
    return QString();
}
