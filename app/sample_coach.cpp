#include "sample_coach.h"

#include <iostream>

#include "tolmo/common/audio_memory.h"
#include "tolmo/common/logger.h"
#include "tolmo/param/cmd_line_parser.h"

SampleCoach::SampleCoach()
{
    // The memory that the say-message parsers fill; the world model reads it.
    setAudioMemory(std::make_shared<tolmo::AudioMemory>());
}

bool SampleCoach::initImpl(tolmo::CmdLineParser& cmd_parser)
{
    const bool result = tolmo::CoachAgent::initImpl(cmd_parser);

    if (cmd_parser.remainingArgs().size() != cmd_parser.positionalArgs().size()) {
        std::cerr << "coach: ***WARNING*** detected unsupported options: ";
        cmd_parser.print(std::cerr);
        std::cerr << std::endl;
    }
    return result;
}

void SampleCoach::actionImpl()
{
    tolmo::dlog.addText(tolmo::Logger::TEAM, "Cycle=%ld", world().time().cycle());
}
