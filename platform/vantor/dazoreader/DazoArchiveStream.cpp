#include "vantor/dazoreader/DazoArchiveStream.h"

#include <minizip/unzip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace Vantor {
namespace DazoStream {

Archive::Archive() = default;

Archive::~Archive()
{
    if (m_zip)
        unzClose(static_cast<unzFile>(m_zip));
}

bool Archive::open(const std::string& path)
{
    m_path = path;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = "cannot open " + path + " as a model archive";
        return false;
    }
    m_fileSize = static_cast<std::uint64_t>(st.st_size);
    unzFile zf = unzOpen64(path.c_str());
    if (!zf) {
        m_error = "cannot open " + path + " as a model archive";
        return false;
    }
    m_zip = zf;
    // Names are kept whole: the directory allows 65,535 bytes, and two names that differ only late
    // must stay two names.
    std::vector<char> name(0x10000);
    int rc = unzGoToFirstFile(zf);
    while (rc == UNZ_OK) {
        unz_file_info64 info;
        rc = unzGetCurrentFileInfo64(zf, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
        if (rc != UNZ_OK)
            break;
        const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(info.size_filename), name.size());
        const std::string entry(name.data(), length);
        const std::string::size_type dot = entry.rfind('.');
        const std::string key = dot == std::string::npos ? entry : entry.substr(dot + 1);
        unz64_file_pos pos;
        if (unzGetFilePos64(zf, &pos) != UNZ_OK) {
            rc = UNZ_BADZIPFILE;
            break;
        }
        const Entry e{pos.pos_in_zip_directory, pos.num_of_file, info.uncompressed_size, info.compressed_size,
                      info.compression_method, info.crc, info.dosDate, info.flag, m_all.size()};
        if (!m_entries.count(key))
            m_entries[key] = e;
        m_all.emplace_back(entry, e);
        rc = unzGoToNextFile(zf);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        m_error = "the directory of " + path + " is damaged";
        return false;
    }
    return true;
}

bool Archive::has(const std::string& key) const
{
    return m_entries.count(key) != 0;
}

Member* Archive::openMember(const std::string& key)
{
    auto found = m_entries.find(key);
    if (!m_zip || found == m_entries.end()) {
        m_error = m_path + " has no member \"" + key + "\"";
        return nullptr;
    }
    if (m_memberOpen) {
        m_error = "another member of " + m_path + " is still open";
        return nullptr;
    }
    const Entry& e = found->second;
    if (!plausible(e)) {
        m_error = "the member \"" + key + "\" of " + m_path + " claims an impossible size";
        return nullptr;
    }
    unzFile zf = static_cast<unzFile>(m_zip);
    unz64_file_pos pos{e.posInDirectory, e.numFile};
    if (unzGoToFilePos64(zf, &pos) != UNZ_OK || unzOpenCurrentFile(zf) != UNZ_OK) {
        m_error = "the member \"" + key + "\" of " + m_path + " cannot be opened";
        return nullptr;
    }
    m_memberOpen = true;
    return new Member(*this, key, e.size);
}

bool Archive::plausible(const Entry& e) const
{
    // Both sizes in the directory are claims. The compressed data must fit in the file, and deflate
    // shrinks by about 1000 to 1 at most (a stored member not at all): a larger claim is a lie
    // that would make the reader reserve memory for data that is not there.
    const std::uint64_t mostInflated = e.method == 0 ? e.compressedSize : e.compressedSize * 1100 + 65536;
    return e.size <= MaxMemberSize && e.compressedSize <= m_fileSize && e.size <= mostInflated;
}

namespace {

// A JSON member larger than a document may be, which is never inflated.
bool unreadDocument(const std::string& key, std::uint64_t size)
{
    if (size <= DazoLayout::MaxDocumentSize)
        return false;
    for (const DazoLayout::Member& m : DazoLayout::Members())
        if (key == m.key)
            return !m.binary;
    return false;
}

} // namespace

std::uint64_t Archive::statedSize() const
{
    std::uint64_t total = 0;
    for (const auto& entry : m_entries) {
        if (plausible(entry.second) && !unreadDocument(entry.first, entry.second.size))
            total += entry.second.size;
    }
    return total;
}

bool Archive::readMember(const std::string& key, std::string& out, std::uint64_t most)
{
    std::unique_ptr<Member> member(openMember(key));
    if (!member)
        return false;
    if (!member->readAll(out, most)) {
        m_error = member->error();
        return false;
    }
    return true;
}

std::uint64_t Archive::memberSize(const std::string& key) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? 0 : found->second.size;
}

std::vector<std::string> Archive::entryNames() const
{
    std::vector<std::string> names;
    names.reserve(m_all.size());
    for (const auto& e : m_all)
        names.push_back(e.first);
    return names;
}

bool Archive::dataRange(const Entry& e, std::uint64_t& begin, std::uint64_t& end)
{
    unzFile zf = static_cast<unzFile>(m_zip);
    unz64_file_pos pos{e.posInDirectory, e.numFile};
    int method = 0, level = 0;
    if (unzGoToFilePos64(zf, &pos) != UNZ_OK || unzOpenCurrentFile2(zf, &method, &level, 1) != UNZ_OK)
        return false;
    // Where the stored data starts, after the entry's local header; the directory gives its length.
    begin = unzGetCurrentFileZStreamPos64(zf);
    unzCloseCurrentFile(zf);
    end = begin + std::min<std::uint64_t>(e.compressedSize, m_fileSize);
    return true;
}

std::size_t Archive::heldBy(std::uint64_t begin, std::uint64_t end, std::size_t index) const
{
    if (begin >= end)
        return m_all.size();
    // The held ranges do not overlap, so going back from the last one that starts before end, their
    // ends fall: the first that ends by begin closes the search.
    for (auto it = m_held.lower_bound(end); it != m_held.begin();) {
        --it;
        if (it->second.end <= begin)
            break;
        if (it->second.index != index)
            return it->second.index;
    }
    return m_all.size();
}

void Archive::holdReadMembers()
{
    m_heldMembers = true;
    // The members the reader reads are streamed, never copied; an entry that names their bytes again
    // is what must not be copied. Where these overlap each other, the first keeps the shared bytes.
    std::vector<std::pair<std::uint64_t, Held>> ranges;
    for (const auto& member : m_entries) {
        std::uint64_t begin = 0, end = 0;
        if (DazoLayout::IsKnownKey(member.first) && dataRange(member.second, begin, end) && begin < end)
            ranges.push_back({begin, Held{end, member.second.index}});
    }
    std::sort(ranges.begin(), ranges.end(), [](const std::pair<std::uint64_t, Held>& a, const std::pair<std::uint64_t, Held>& b) {
        return a.first < b.first;
    });
    for (const auto& range : ranges) {
        auto last = m_held.empty() ? m_held.end() : std::prev(m_held.end());
        if (last != m_held.end() && last->second.end > range.first)
            last->second.end = std::max(last->second.end, range.second.end);
        else
            m_held.insert(range);
    }
}

bool Archive::readStoredEntry(std::size_t index, StoredEntry& out)
{
    if (!m_zip || index >= m_all.size() || m_memberOpen) {
        m_error = "no such entry in " + m_path;
        return false;
    }
    const std::string& name = m_all[index].first;
    const Entry& e = m_all[index].second;
    // Held as stored, so it costs no more than its share of the file.
    if (e.compressedSize > m_fileSize || e.size > MaxMemberSize) {
        m_error = "the entry \"" + name + "\" of " + m_path + " claims an impossible size";
        return false;
    }
    if (e.flag & 1) { // the password's header would not go with the data
        m_error = "the entry \"" + name + "\" of " + m_path + " is encrypted";
        return false;
    }
    if (name.find('\0') != std::string::npos) { // an archive cannot be given the name whole again
        m_error = "the name of the entry \"" + name.substr(0, name.find('\0')) + "\" of " + m_path + " holds a NUL byte";
        return false;
    }
    if (!m_heldMembers)
        holdReadMembers();
    // Read straight from the file, as minizip's raw reading stops short of data that deflate made
    // longer than it was.
    std::uint64_t start = 0, end = 0;
    if (!dataRange(e, start, end)) {
        m_error = "the entry \"" + name + "\" of " + m_path + " cannot be opened";
        return false;
    }
    bool complete = start > 0 && start <= m_fileSize && e.compressedSize <= m_fileSize - start;
    if (!complete) {
        m_error = "the entry \"" + name + "\" of " + m_path + " ends early";
        return false;
    }
    const std::size_t other = heldBy(start, end, index);
    if (other != m_all.size()) {
        m_error = "the entry \"" + name + "\" of " + m_path + " shares its data with the entry \"" + m_all[other].first +
                  "\" (a damaged or forged directory)";
        return false;
    }
    std::string data(static_cast<std::size_t>(e.compressedSize), '\0');
    if (!data.empty()) {
        FILE* f = std::fopen(m_path.c_str(), "rb");
        complete = f && fseeko(f, static_cast<off_t>(start), SEEK_SET) == 0 && std::fread(&data[0], data.size(), 1, f) == 1;
        if (f)
            std::fclose(f);
    }
    if (!complete) {
        m_error = "the entry \"" + name + "\" of " + m_path + " ends early";
        return false;
    }
    if (start < end)
        m_held.insert({start, Held{end, index}});
    out.name = name;
    out.data.swap(data);
    out.stored = true;
    out.method = static_cast<int>(e.method);
    out.crc = e.crc;
    out.size = e.size;
    out.dosDate = e.dosDate;
    return true;
}

Member::Member(Archive& archive, const std::string& key, std::uint64_t size)
    : m_archive(archive), m_key(key), m_size(size),
      m_capacity(static_cast<std::size_t>(std::min<std::uint64_t>(size, BufferSize)))
{
    if (m_capacity > 0)
        m_buffer.reset(new char[m_capacity]);
}

Member::~Member()
{
    if (m_open)
        unzCloseCurrentFile(static_cast<unzFile>(m_archive.m_zip));
    m_archive.m_memberOpen = false;
}

bool Member::failWith(const std::string& reason)
{
    if (m_error.empty())
        m_error = "the member \"" + m_key + "\" of " + m_archive.m_path + " " + reason;
    return false;
}

bool Member::inflate(char* out, std::size_t n, std::size_t& got)
{
    const unsigned want = static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30));
    const int rc = unzReadCurrentFile(static_cast<unzFile>(m_archive.m_zip), out, want);
    if (rc <= 0)
        return failWith(rc == 0 ? "ends early" : "is damaged (code " + std::to_string(rc) + ")");
    got = static_cast<std::size_t>(rc);
    m_inflated += got;
    m_archive.m_inflatedTotal.fetch_add(got, std::memory_order_relaxed);
    return true;
}

bool Member::fill(std::size_t n)
{
    if (n > m_capacity)
        return failWith("ends early");
    const std::size_t held = m_end - m_begin;
    if (m_begin > 0 && held > 0)
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, held);
    m_begin = 0;
    m_end = held;
    while (m_end < n) {
        const std::uint64_t left = m_size - m_inflated;
        if (left == 0)
            return failWith("ends early");
        std::size_t got = 0;
        if (!inflate(m_buffer.get() + m_end, static_cast<std::size_t>(std::min<std::uint64_t>(left, m_capacity - m_end)), got))
            return false;
        m_end += got;
    }
    return true;
}

bool Member::read(void* destination, std::size_t n)
{
    if (!m_error.empty())
        return false;
    if (n > remaining())
        return failWith("ends early");
    char* out = static_cast<char*>(destination);
    while (n > 0) {
        if (m_end == m_begin) {
            if (n >= m_capacity) {
                std::size_t got = 0;
                if (!inflate(out, n, got))
                    return false;
                m_position += got;
                out += got;
                n -= got;
                continue;
            }
            if (!fill(1))
                return false;
        }
        const std::size_t take = std::min(m_end - m_begin, n);
        std::memcpy(out, m_buffer.get() + m_begin, take);
        m_begin += take;
        m_position += take;
        out += take;
        n -= take;
    }
    return true;
}

bool Member::skip(std::uint64_t n)
{
    if (!m_error.empty())
        return false;
    if (n > remaining())
        return failWith("ends early");
    while (n > 0) {
        if (m_end == m_begin && !fill(1))
            return false;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_end - m_begin));
        m_begin += take;
        m_position += take;
        n -= take;
    }
    return true;
}

bool Member::readAll(std::string& out, std::uint64_t most)
{
    // Nothing past the announced size ever comes out (finish() fails on a byte more), so refusing
    // the announced size keeps the inflater within the bound.
    const std::uint64_t total = remaining();
    if (total > most)
        return failWith("unpacks to " + std::to_string(m_size) + " bytes, more than the " + std::to_string(most) +
                        " it may hold");
    std::string bytes;
    // Grows with the data actually inflated, so a size claim alone allocates little.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(total, 64u << 20)));
    // Appended from the buffer, which the cache holds: growing the string first would write its
    // fresh memory twice, zeros and then the data.
    std::uint64_t left = total;
    while (left > 0) {
        if (m_end == m_begin && !fill(1))
            return false;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, m_end - m_begin));
        bytes.append(m_buffer.get() + m_begin, take);
        m_begin += take;
        m_position += take;
        left -= take;
    }
    if (!finish())
        return false;
    out.swap(bytes);
    return true;
}

bool Member::finish()
{
    if (!m_error.empty())
        return false;
    if (remaining() > 0 && !skip(remaining()))
        return false;
    // Nothing may follow the announced size, and the checksum must match.
    char extra;
    const int more = unzReadCurrentFile(static_cast<unzFile>(m_archive.m_zip), &extra, 1);
    if (more != 0)
        return failWith(more > 0 ? "is longer than announced" : "is damaged (code " + std::to_string(more) + ")");
    const int rc = unzCloseCurrentFile(static_cast<unzFile>(m_archive.m_zip));
    m_open = false;
    if (rc != UNZ_OK)
        return failWith(rc == UNZ_CRCERROR ? "fails its checksum" : "is damaged (code " + std::to_string(rc) + ")");
    return true;
}

} // namespace DazoStream
} // namespace Vantor
