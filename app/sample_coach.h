// The concrete coach: all message handling comes from CoachAgent; this
// class supplies the per-cycle decision.
#ifndef SAMPLE_COACH_H
#define SAMPLE_COACH_H

#include "tolmo/coach/coach_agent.h"

class SampleCoach : public tolmo::CoachAgent {
public:
    SampleCoach();
    ~SampleCoach() override = default;

protected:
    bool initImpl(tolmo::CmdLineParser& cmd_parser) override;
    void actionImpl() override;
};

#endif
