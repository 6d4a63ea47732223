#pragma once

// Folders where the program's writes fail as they do for a user: a full disk (a small file system
// filled to its last block) and a read-only folder (a read-only mount; permission bits alone do not
// stop root, who runs the tests in CI). Where this process may not mount, the same failures come
// through the write seam of FileUtil instead, at the step where the file system would give them.

#include "vantor/util/FileUtil.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

namespace nerio_test {

class FailingFolder
{
public:
    enum Kind { FullDisk, ReadOnly };

    // A folder at path (made anew) holding the files given, whole, before it starts to fail.
    FailingFolder(Kind kind, const QString& path, const QList<QPair<QString, QByteArray>>& files)
        : m_kind(kind), m_path(path)
    {
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        const std::string p = QFile::encodeName(path).toStdString();
        if (kind == FullDisk)
            m_mounted = ::mount("tmpfs", p.c_str(), "tmpfs", 0, "size=256k,nr_inodes=64") == 0;
        else
            m_mounted = ::mount("tmpfs", p.c_str(), "tmpfs", 0, "size=4m") == 0;
        for (const auto& f : files) {
            QFile file(path + QLatin1Char('/') + f.first);
            if (file.open(QIODevice::WriteOnly))
                file.write(f.second);
        }
        if (m_mounted && kind == FullDisk) {
            // Every block taken: any byte more fails with ENOSPC.
            QFile filler(path + QStringLiteral("/filler"));
            if (filler.open(QIODevice::WriteOnly)) {
                const QByteArray block(4096, 'x');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
                const QByteArray one(1, 'x');
                while (filler.write(one) == 1 && filler.flush()) {
                }
            }
        }
        if (m_mounted && kind == ReadOnly)
            m_mounted = ::mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0 || unmount();
        if (!m_mounted) {
            const int error = kind == FullDisk ? ENOSPC : EROFS;
            const auto step = kind == FullDisk ? Vantor::FileUtil::WriteStep::Write : Vantor::FileUtil::WriteStep::Create;
            const std::string folder = QFile::encodeName(QDir(path).absolutePath()).toStdString() + "/";
            Vantor::FileUtil::SetWriteFault([=](Vantor::FileUtil::WriteStep at, const std::string& target) {
                return at == step && target.compare(0, folder.size(), folder) == 0 ? error : 0;
            });
        }
    }
    ~FailingFolder()
    {
        if (m_mounted)
            unmount();
        else
            Vantor::FileUtil::SetWriteFault({});
        QDir(m_path).removeRecursively();
    }
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;

    // Whether the failures come from a real file system (else from the seam).
    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString file(const QString& name) const { return m_path + QLatin1Char('/') + name; }
    // The names in the folder, the filler left out.
    QStringList names() const
    {
        QStringList list = QDir(m_path).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                                  QDir::Name);
        list.removeAll(QStringLiteral("filler"));
        return list;
    }
    QByteArray bytes(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    // The reason the file system gives.
    QString reason() const { return QString::fromLocal8Bit(std::strerror(m_kind == FullDisk ? ENOSPC : EROFS)); }

private:
    bool unmount()
    {
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        return false;
    }
    Kind m_kind;
    QString m_path;
    bool m_mounted = false;
};

} // namespace nerio_test
