#include "sample_coach.h"

#include <iostream>
#include <memory>

#include "tolmo/common/audio_memory.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/param/cmd_line_parser.h"

SampleCoach::SampleCoach()
{
    // One memory: the say-message parsers fill it, the world model reads it.
    auto memory = std::make_shared<tolmo::AudioMemory>();
    setAudioMemory(memory);

    addSayMessageParser(std::make_shared<tolmo::BallMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::PassMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::InterceptMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::GoalieMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::GoalieAndPlayerMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::OffsideLineMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::DefenseLineMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::WaitRequestMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::PassRequestMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::DribbleMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::BallGoalieMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::OnePlayerMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::TwoPlayerMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::ThreePlayerMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::SelfMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::TeammateMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::OpponentMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::BallPlayerMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::StaminaMessageParser>(memory));
    addSayMessageParser(std::make_shared<tolmo::RecoveryMessageParser>(memory));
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
    debugClient().addMessage("Cycle=%ld", world().time().cycle());
    tolmo::dlog.addText(tolmo::Logger::TEAM, "Cycle=%ld", world().time().cycle());
}
