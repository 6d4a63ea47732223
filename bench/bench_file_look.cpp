// What the window's look at a model file costs beside reading the model: the look (size, time and a
// CRC-32 of the whole file, `FileIdentity::of`) is taken on the loader's thread after each open and
// before and after each save over the file. The file is in the page cache for both, as it is right
// after an open or a save. One line a file: bytes, the median look and the median read of the rounds,
// and their ratio.
//
//   bench_file_look [--rounds N] <file.dazo>...

#include "app/FileIdentity.h"
#include "vantor/dazoreader/DazoReaderWriter.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            files.emplace_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: bench_file_look [--rounds N] <file.dazo>...\n");
        return 2;
    }
    std::printf("%-40s %12s %10s %10s %8s\n", "file", "bytes", "look ms", "read ms", "look %");
    for (const std::string& file : files) {
        std::vector<double> looks, reads;
        FileIdentity identity;
        for (int r = 0; r < rounds; ++r) {
            auto start = std::chrono::steady_clock::now();
            {
                DazoReaderWriter reader;
                if (!reader.readNode(file)) {
                    std::fprintf(stderr, "%s: not read\n", file.c_str());
                    return 1;
                }
            }
            reads.push_back(since(start));
            start = std::chrono::steady_clock::now();
            identity = FileIdentity::of(QString::fromLocal8Bit(file.c_str()));
            looks.push_back(since(start));
        }
        if (!identity.hasDigest) {
            std::fprintf(stderr, "%s: no digest\n", file.c_str());
            return 1;
        }
        const double look = median(looks), read = median(reads);
        std::printf("%-40s %12lld %10.1f %10.1f %7.2f%%\n", file.substr(file.size() > 40 ? file.size() - 40 : 0).c_str(),
                    static_cast<long long>(identity.size), look * 1e3, read * 1e3, 100.0 * look / read);
    }
    return 0;
}
