// The writes of FileUtil, without Qt: the model's archive layout uses them too.

#include "vantor/util/FileUtil.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Vantor {

namespace {

std::mutex g_faultMutex;
FileUtil::WriteFault g_fault;

int faultAt(FileUtil::WriteStep step, const std::string& target)
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    return g_fault ? g_fault(step, target) : 0;
}

std::string folderOfPath(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a new file "<stem>.part-XXXXXX" beside target; its descriptor, or -1 with errno set.
int createBeside(const std::string& target, int mode, std::string& made)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static const std::string tag = ".part-";
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string stem = FileUtil::NameStem(target.substr(folder.size()), tag.size() + 6);
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + stem + tag;
        for (int i = 0; i < 6; ++i)
            name += letters[pick() % (sizeof letters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            made = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace

bool FileUtil::SyncPath(const std::string& path, int openFlags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | openFlags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string FileUtil::WriteTarget(const std::string& path)
{
    std::string target = path;
    // The kernel's own limit on links followed in one lookup; a loop ends here as well.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size())
            return target;
        const std::string link(buf.data(), static_cast<std::size_t>(n));
        target = link[0] == '/' ? link : folderOfPath(target) + "/" + link;
    }
    return target;
}

std::string FileUtil::NameStem(const std::string& fileName, std::size_t suffixBytes)
{
    const std::size_t most = NAME_MAX;
    if (fileName.size() + suffixBytes <= most)
        return fileName;
    std::size_t cut = suffixBytes < most ? most - suffixBytes : 0;
    while (cut > 0 && (static_cast<unsigned char>(fileName[cut]) & 0xC0) == 0x80)
        --cut; // not within a character's bytes
    return fileName.substr(0, cut);
}

void FileUtil::TakeOver(const std::string& path, const struct stat& replaced)
{
    // Owner first: changing it may clear set-id bits that the mode then restores.
    if (::chown(path.c_str(), replaced.st_uid, replaced.st_gid) != 0)
        (void)::chown(path.c_str(), static_cast<uid_t>(-1), replaced.st_gid); // a group of ours
    ::chmod(path.c_str(), replaced.st_mode & 07777);
}

void FileUtil::SetWriteFault(WriteFault fault)
{
    std::lock_guard<std::mutex> lock(g_faultMutex);
    g_fault = std::move(fault);
}

bool FileUtil::WriteWhole(const std::string& path, const char* data, std::size_t size, std::string& error)
{
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    std::string target = WriteTarget(path);
    struct stat replaced;
    bool replacing = ::stat(target.c_str(), &replaced) == 0;
    if (replacing && S_ISDIR(replaced.st_mode)) {
        error = "a folder has that name";
        return false;
    }
    // A pipe or a device (or a link to one) is not written into, nor is anything made beside it: the
    // name given is replaced by the file.
    if (replacing && !S_ISREG(replaced.st_mode)) {
        target = path;
        replacing = false;
    }
    // Asked of the file itself: its folder alone would let a rename replace a file made read-only.
    if (replacing && (replaced.st_mode & 0222) == 0) {
        error = "the file is read-only";
        return false;
    }
    if (replacing && ::access(target.c_str(), W_OK) != 0) {
        error = std::strerror(errno);
        return false;
    }
    std::string made;
    int fault = faultAt(WriteStep::Create, target);
    // Kept to its owner until it takes the replaced file's bits; a new file gets what the umask lets.
    const int fd = fault ? -1 : createBeside(target, replacing ? 0600 : 0666, made);
    if (fd < 0) {
        error = std::string("cannot write in the folder: ") + std::strerror(fault ? fault : errno);
        return false;
    }
    int why = faultAt(WriteStep::Write, target);
    for (std::size_t done = 0; !why && done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!why && ::fsync(fd) != 0 && errno != EINVAL)
        why = errno;
    // A file system that keeps data back (a share) says it is full only at the close.
    if (::close(fd) != 0 && !why)
        why = errno;
    if (!why && replacing)
        TakeOver(made, replaced);
    if (!why)
        why = faultAt(WriteStep::Rename, target);
    if (!why && std::rename(made.c_str(), target.c_str()) != 0)
        why = errno;
    if (why) {
        ::unlink(made.c_str());
        error = std::strerror(why);
        return false;
    }
    // The new name is on the disk only once the folder is.
    SyncPath(folderOfPath(target), O_DIRECTORY);
    error.clear();
    return true;
}

} // namespace Vantor
