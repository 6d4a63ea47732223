#pragma once

// What a model file is on disk, so that a save over it can first check that no one else wrote it since
// the window read it or last wrote it.

#include <QMetaType>
#include <QString>

#include <cstdint>

struct FileIdentity {
    bool exists = false; // the file could be looked at
    std::int64_t size = -1;
    std::int64_t modified = 0; // modification time, nanoseconds since 1970
    bool hasDigest = false;     // the file was read whole for the digest
    std::uint32_t digest = 0;   // CRC-32 of its bytes

    // Size and modification time only: what a look at the file's entry costs.
    static FileIdentity statOf(const QString& path);
    // With the digest of the whole file, read in pieces through one small buffer. No digest when the file
    // cannot be read or changes while it is read.
    static FileIdentity of(const QString& path);

    bool sameEntry(const FileIdentity& other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
};

Q_DECLARE_METATYPE(FileIdentity)

// Why the file `now` describes is not the one `was` describes: in English for a host, in the interface's
// language for the log; empty when it is. A digest is compared only when both have one.
enum class ReasonFor { Host, Log };
QString fileChangeReason(const FileIdentity& was, const FileIdentity& now, ReasonFor reader = ReasonFor::Host);
