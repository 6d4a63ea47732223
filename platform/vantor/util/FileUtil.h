#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct stat;

namespace Vantor {

class FileUtil
{
public:
    // Extension after the last dot of the file name, without the dot, lower case; "" when none.
    static std::string GetExt(const std::string& path);

    // The whole content of a regular file (links followed) of at most maxBytes. A pipe, a device, a
    // folder or a larger file is refused without waiting on it or reading it; the reason goes to error
    // (without the path).
    // path: UTF-8 (the file system's encoding).
    static bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error);
    // Whether the path names a regular file of at most maxBytes, looked at without opening it.
    static bool IsRegularFileWithin(const std::string& path, std::size_t maxBytes, std::string& error);

    // Writes bytes to the file at path whole or not at all: into a new file beside it, flushed to the
    // disk, then renamed over it. On any failure (disk full, folder read-only) the earlier file stays
    // as it was, nothing is left beside it, and the reason goes to error (without the path). A
    // symbolic link is written through: the file at its end is replaced and the link stays. The new
    // file takes the replaced one's permission bits and, where allowed, its owner; a file without
    // write permission is refused as read-only, a folder too. A pipe or a device at the name (or at
    // the end of its links) is not written into: the name itself is replaced by the file.
    // path: UTF-8 (the file system's encoding).
    static bool WriteWhole(const std::string& path, const char* data, std::size_t size, std::string& error);
    static bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error)
    {
        return WriteWhole(path, bytes.data(), bytes.size(), error);
    }

    // The file a write to path replaces: the end of a chain of symbolic links, else path itself.
    static std::string WriteTarget(const std::string& path);
    // The start of a name to which suffixBytes more still fit in a file name (255 bytes): the whole
    // name, or its start cut at a character. Names made beside a target with a long name use it.
    static std::string NameStem(const std::string& fileName, std::size_t suffixBytes);
    // Flushes the file or folder (openFlags O_DIRECTORY) at path to the disk; false when it cannot.
    static bool SyncPath(const std::string& path, int openFlags = 0);
    // Gives the file at path the permission bits and, where the process may, the owner of replaced.
    static void TakeOver(const std::string& path, const struct stat& replaced);

    // Tests: a failure the next writes meet, as the errno a step fails with (0: none).
    enum class WriteStep { Create, Write, Rename };
    using WriteFault = std::function<int(WriteStep step, const std::string& target)>;
    static void SetWriteFault(WriteFault fault);
};

} // namespace Vantor
