// The team graphic: the input read as an XPM file (through a file, as the
// coach reads one), and each of its lines read as the tile text of a
// "(team_graphic_l ...)" message, tiles adding up to a picture. Both
// pictures then write their upload commands.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tolmo/common/team_graphic.h"

namespace {

const tolmo::fuzz::InputFile g_file(".xpm");

void use(const tolmo::TeamGraphic& graphic)
{
    (void)graphic.isValid();
    (void)graphic.commandsToSend(tolmo::TeamGraphic::IndexSet(), 1000);
    std::ostringstream os;
    graphic.print(os);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        tolmo::TeamGraphic graphic;
        (void)graphic.readXpmFile(g_file.write(data, size));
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
