/*
 * Runs the coach over one recorded log and gathers what it saw, what it summed up and what it
 * printed into a ReplayResult. replayGame opens the log, resets the process-wide parameters,
 * builds an argument list, runs the client with both standard streams captured, then checks that
 * the record holds a game. The log source, the argument strings and the captures must outlive the
 * run, which reads or writes through them. The caller's result is assigned only on success.
 */
#include "report/game_replay.h"

#include <iostream>
#include <memory>
#include <utility>

#include "report/log_source.h"
#include "report/output_capture.h"
#include "report/report_coach.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/network/basic_client.h"

namespace report {

namespace {

// The problem lines of the coach's error stream kept for the page.
constexpr std::size_t kKeptProblemLines = 40;

bool givesTeamName(const std::vector<std::string>& options)
{
    for (const std::string& o : options) {
        // rfind from position 0 is a prefix test, so "--team_name=X" and "-t=X" count as well as
        // the forms whose value is a separate argument.
        if (o == "-t" || o == "--team_name" || o.rfind("--team_name=", 0) == 0 || o.rfind("-t=", 0) == 0) {
            return true;
        }
    }
    return false;
}

// As at a program's start: the parameters of one game never reach the
// replay of another in the same process.
void resetParameters()
{
    tolmo::ServerParam::instance().setDefaultParam();
    tolmo::PlayerParam::instance().setDefaultParam();
    tolmo::PlayerTypeSet::instance().clear();
    tolmo::PlayerTypeSet::instance().resetDefaultType();
}

}  // namespace

bool replayGame(const ReplayOptions& options, ReplayResult* result, std::string* error)
{
    LogSource source;
    if (!source.open(options.log_path, error)) {
        return false;
    }
    // Comes after the log is opened, so a log that cannot be opened leaves the current parameters
    // as they were.
    resetParameters();

    std::vector<std::string> args = {"tolmo_report"};
    std::string team_source;
    if (givesTeamName(options.coach_options)) {
        team_source = "the options";
    } else {
        const std::string team = teamNameInLog(source.textPath());
        if (!team.empty()) {
            args.insert(args.end(), {"--team_name", team});
            team_source = "the log";
        } else {
            team_source = "the coach's default (the log shows none)";
        }
    }
    args.insert(args.end(), options.coach_options.begin(), options.coach_options.end());
    // Last, so that they win over anything given before.
    args.insert(args.end(), {"--offline_client_mode", "--offline_log_file", source.textPath()});
    std::vector<const char*> argv;
    // These pointers reach into the strings of args, so nothing may be added to or changed in args
    // from here on.
    for (const std::string& a : args) argv.push_back(a.c_str());

    auto out = std::make_unique<ReplayResult>();
    LineCapture coach_out(0);
    LineCapture coach_err(kKeptProblemLines);
    tolmo::BasicClient client;
    ReportCoach coach(options.at_cycles);
    {
        const StreamCapture hold_out(std::cout, coach_out);
        const StreamCapture hold_err(std::cerr, coach_err);
        if (!coach.init(&client, static_cast<int>(argv.size()), argv.data())) {
            // The captures are still installed here, so a last line without a newline has not been
            // ended yet; without this call it would be absent from kept() and from the error text.
            coach_err.finish();
            *error = "the coach refused the options";
            for (const std::string& line : coach_err.kept()) *error += "\n  " + line;
            return false;
        }
        client.run(&coach);
    }
    coach.finish();

    const GameRecord& record = coach.record();
    if (!record.init_seen || record.views == 0) {
        *error = "the log [" + options.log_path + "] holds no game: "
            + (!record.init_seen ? std::string("no accepted init, (init l ok) or (init r ok)")
                                 : std::string("no view of the field (see_global)"));
        return false;
    }

    // Filled in a separate object first, so that every failure return above leaves *result
    // untouched.
    out->record = record;
    out->summary = coach.summary();
    // The log that was given, not the inflated copy the coach read.
    for (tolmo::CoachSummary::LogFile& log : out->summary.logs) {
        if (log.path == source.textPath()) log.path = options.log_path;
    }
    out->log_path = options.log_path;
    out->compressed = source.compressed();
    out->file_bytes = source.fileBytes();
    out->text_bytes = source.textBytes();
    out->log_problem = source.problem();
    out->team_name_source = team_source;
    out->coach_lines = coach_out.lines() + coach_err.lines();
    out->coach_problems = coach_err.problems();
    out->coach_problem_lines = coach_err.kept();
    *result = std::move(*out);
    return true;
}

}  // namespace report
