/*
 * Binds an agent to its client, then leaves reading the options to the derived class.
 */
#include "tolmo/network/soccer_agent.h"

#include <cassert>
#include <iostream>

#include "tolmo/common/library_banner.h"
#include "tolmo/network/basic_client.h"
#include "tolmo/param/cmd_line_parser.h"

namespace tolmo {

SoccerAgent::~SoccerAgent() = default;

bool SoccerAgent::init(BasicClient* client, int argc, const char* const* argv)
{
    printLibraryBanner(std::cout);
    assert(client != nullptr);
    M_client = client;
    CmdLineParser cmd_parser(argc, argv);
    // M_client is already set here, so initImpl can configure the client through it.
    if (!initImpl(cmd_parser)) {
        M_client->setServerAlive(false);
        return false;
    }
    return true;
}

}  // namespace tolmo
