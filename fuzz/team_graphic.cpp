// The team graphic: the input read as an XPM file (through a file, as the
// coach reads one), and each of its lines read as the tile text of a
// "(team_graphic_l ...)" message, tiles adding up to a picture. Both
// pictures then write their upload commands.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/common/team_graphic.h"

namespace {

std::string g_path;

void use(const tolmo::TeamGraphic& graphic)
{
    (void)graphic.isValid();
    (void)graphic.commandsToSend(tolmo::TeamGraphic::IndexSet(), 1000);
    std::ostringstream os;
    graphic.print(os);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolmo::fuzz::quietStreams();
    const char* dir = std::getenv("TMPDIR");
    g_path = std::string(dir && *dir ? dir : "/tmp") + "/tolmo_fuzz_" + std::to_string(getpid()) + ".xpm";
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::FILE* f = std::fopen(g_path.c_str(), "wb");
        if (!f) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
        std::fclose(f);
        tolmo::TeamGraphic graphic;
        (void)graphic.readXpmFile(g_path.c_str());
        use(graphic);
    }
    {
        tolmo::TeamGraphic graphic;
        for (const std::string& line : tolmo::fuzz::lines(data, size)) {
            (void)graphic.parse(tolmo::fuzz::exact(line).get());
        }
        use(graphic);
    }
    return 0;
}
