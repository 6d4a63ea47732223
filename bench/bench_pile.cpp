// How deep the placed bodies of models pile at one place, and what finding it costs. Each model is
// read as the viewer reads it (a refused one says why), then looked at again as the reader looks.
//
//   bench_pile <file.dazo>...   a line a model: read time, the look's time, the most bodies whose bounds
//                               meet those of a few bodies side by side, and the most found over one
//                               place (looked for only where more bounds meet than the reader allows)

#include "vantor/dazoreader/DazoReaderWriter.h"
#include "vantor/model/ScenePile.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_pile <file.dazo>...\n");
        return 2;
    }
    std::printf("model\tread s\tlook s\tbounds met\tdeepest\tunchecked\n");
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        DazoReaderWriter reader;
        auto start = std::chrono::steady_clock::now();
        osg::ref_ptr<osg::Node> root = reader.readNode(path);
        const double read = since(start);
        if (!root) {
            std::printf("%s\t%.3f\trefused: %s\n", path.c_str(), read, reader.lastError().c_str());
            continue;
        }
        start = std::chrono::steady_clock::now();
        const Vantor::ScenePile pile = Vantor::pileBelow(root.get());
        std::printf("%s\t%.3f\t%.3f\t%zu\t%zu\t%d\n", path.c_str(), read, since(start), pile.meeting, pile.deepest, pile.unchecked ? 1 : 0);
    }
    return 0;
}
