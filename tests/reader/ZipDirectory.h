#pragma once

// Archives taken apart at the level of the zip format: entries stored as they are, and directories
// rewritten record by record, to make what a forged or damaged archive holds (several directory
// records naming the same data, names a writer would not give).

#include "dazo/DazoTestUtil.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace zip_test {

inline std::uint32_t get(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

inline void set(std::string& bytes, std::size_t at, int size, std::uint32_t v)
{
    for (int i = 0; i < size; ++i, v >>= 8)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v & 0xff);
}

inline std::uint32_t crcOf(const std::string& bytes)
{
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Appends the entries to the archive uncompressed; with zip64 their headers carry the zip64 fields
// even where the sizes would not need them.
inline bool appendStored(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& entries,
                         bool zip64 = false)
{
    zipFile zf = zipOpen64(archive.c_str(), APPEND_STATUS_ADDINZIP);
    if (!zf)
        return false;
    bool ok = true;
    for (const auto& e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        ok = ok && zipOpenNewFileInZip64(zf, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, zip64 ? 1 : 0) == ZIP_OK;
        ok = ok && (e.second.empty() || zipWriteInFileInZip(zf, e.second.data(), static_cast<unsigned>(e.second.size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// An entry's data as deflate packs it (raw stream, as a zip entry holds it) with what the directory
// says of it.
struct Packed {
    std::string data;
    std::uint32_t crc = 0;
    std::uint64_t size = 0; // unpacked
};

// What `next` hands out piece by piece (an empty piece ends it), packed as it comes: an entry of
// gigabytes costs only its packed size (about a thousandth) to make.
template <typename Next>
Packed packPieces(Next next)
{
    Packed out;
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    uLong crc = crc32(0, Z_NULL, 0);
    char buffer[1 << 16];
    for (;;) {
        const std::string piece = next();
        const bool last = piece.empty();
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
        out.size += piece.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = static_cast<uInt>(piece.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            rc = deflate(&z, flush);
            out.data.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        if (last)
            break;
    }
    deflateEnd(&z);
    out.crc = static_cast<std::uint32_t>(crc);
    return out;
}

// `size` copies of the byte c.
inline Packed packRepeated(char c, std::uint64_t size)
{
    const std::string whole(1u << 20, c);
    std::uint64_t left = size;
    return packPieces([&] {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, whole.size()));
        left -= take;
        return whole.substr(0, take);
    });
}

// head, then `count` copies of `unit` joined by `separator`, then tail: a list of a hundred million
// entries in a few hundred kilobytes.
inline Packed packList(const std::string& head, const std::string& unit, std::uint64_t count,
                       const std::string& separator, const std::string& tail)
{
    std::string run;
    while (run.size() < (1u << 20))
        run += unit + separator;
    const std::uint64_t perRun = run.size() / (unit.size() + separator.size());
    std::uint64_t left = count;
    int stage = 0;
    return packPieces([&]() -> std::string {
        if (stage == 0) {
            stage = 1;
            if (!head.empty())
                return head;
        }
        if (left > perRun) {
            left -= perRun;
            return run;
        }
        if (left > 0) {
            std::string last = run.substr(0, (unit.size() + separator.size()) * (left - 1)) + unit;
            left = 0;
            return last + tail;
        }
        if (stage == 1) {
            stage = 2;
            if (count == 0 && !tail.empty())
                return tail;
        }
        return std::string();
    });
}

// Appends an entry of data already packed (the archive is made when missing).
inline bool appendPacked(const std::string& archive, const std::string& name, const Packed& packed)
{
    const bool exists = std::ifstream(archive).good();
    zipFile zf = zipOpen64(archive.c_str(), exists ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    bool ok = zipOpenNewFileInZip2_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1,
                                      packed.size >= 0xFFFFFFFFull ? 1 : 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zf, packed.data.data(), static_cast<unsigned>(packed.data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZipRaw64(zf, packed.size, packed.crc) == ZIP_OK;
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// One record of the central directory: its fixed part, the name, and the extra field and comment.
struct Record {
    std::string fixed; // 46 bytes
    std::string name;
    std::string rest;

    std::uint32_t crc() const { return get(fixed, 16, 4); }
    std::uint32_t compressedSize() const { return get(fixed, 20, 4); }
    std::uint32_t localHeader() const { return get(fixed, 42, 4); }
    // The same record under another name.
    Record renamed(const std::string& other) const
    {
        Record r = *this;
        r.name = other;
        set(r.fixed, 28, 2, static_cast<std::uint32_t>(other.size()));
        return r;
    }
};

// An archive's bytes with its directory as records (archives without zip64 end records).
struct Directory {
    std::string bytes;
    std::size_t start = 0; // of the directory
    std::vector<Record> records;

    bool read(const std::string& path)
    {
        bytes = dazo_test::readFile(path);
        const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
        if (end == std::string::npos || end + 22 > bytes.size())
            return false;
        start = get(bytes, end + 16, 4);
        const std::size_t size = get(bytes, end + 12, 4);
        if (start + size > end)
            return false;
        for (std::size_t at = start; at + 46 <= start + size;) {
            Record r;
            r.fixed = bytes.substr(at, 46);
            const std::size_t name = get(r.fixed, 28, 2), extra = get(r.fixed, 30, 2), comment = get(r.fixed, 32, 2);
            r.name = bytes.substr(at + 46, name);
            r.rest = bytes.substr(at + 46 + name, extra + comment);
            records.push_back(r);
            at += 46 + name + extra + comment;
        }
        return true;
    }
    const Record* find(const std::string& name) const
    {
        for (const Record& r : records)
            if (r.name == name)
                return &r;
        return nullptr;
    }
    // Where the data of the entry whose local header is at offset starts.
    std::size_t dataStart(std::size_t localHeader) const
    {
        return localHeader + 30 + get(bytes, localHeader + 26, 2) + get(bytes, localHeader + 28, 2);
    }
    // Writes the data as it was and the records as they are now.
    void write(const std::string& path) const
    {
        std::string out = bytes.substr(0, start);
        for (const Record& r : records)
            out += r.fixed + r.name + r.rest;
        std::string end = bytes.substr(bytes.rfind(std::string("PK\x05\x06", 4)));
        set(end, 8, 2, static_cast<std::uint32_t>(records.size()));
        set(end, 10, 2, static_cast<std::uint32_t>(records.size()));
        set(end, 12, 4, static_cast<std::uint32_t>(out.size() - start));
        set(end, 16, 4, static_cast<std::uint32_t>(start));
        dazo_test::writeFile(path, out + end);
    }
};

// The archive with its directory naming the data of the entry `entry` again under each of names,
// after the records it has: false when it has no such entry. The records share the entry's local
// header, which gives the name's length: names of another length do not open.
inline bool aliasEntry(const std::string& path, const std::string& entry, const std::vector<std::string>& names)
{
    Directory d;
    if (!d.read(path) || !d.find(entry))
        return false;
    const Record original = *d.find(entry);
    for (const std::string& name : names)
        d.records.push_back(original.renamed(name));
    d.write(path);
    return true;
}

} // namespace zip_test
