/*
 * Plays the server's side of a scripted match against one coach over UDP and turns the outcome
 * into an exit status. A run waits for an init it can accept on the listening socket, opens a
 * second socket for the game and works through the scenario's steps. In a step the faults come
 * first, then the events, the world's move, the view, and last the reading of the coach's commands
 * until the step is over. The codec, the shape of the current step and the silent flag are shared
 * state that decides how, and whether, a message leaves. One overall deadline bounds the waits.
 */
#include "tools/sim_server/server.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tolmo/common/server_limits.h"
#include "tools/sim_server/say_items.h"

namespace tolmo {
namespace sim {

namespace {

// The text of a datagram: everything before its first NUL.
std::string textOf(const std::string& data)
{
    // Without a NUL, find gives npos and the whole datagram is the text.
    return data.substr(0, data.find('\0'));
}

// Whether a datagram holds one text ended by its only NUL, as a client
// sends it.
bool isFramed(const std::string& data)
{
    // The test for empty data is needed: size() - 1 would wrap round to npos, which is also what
    // find returns when there is no NUL, and an empty datagram would pass as framed.
    return !data.empty() && data.find('\0') == data.size() - 1;
}

int millisecondsUntil(std::chrono::steady_clock::time_point t)
{
    // The cast cuts off the fraction: with 2.7 ms left, count() is 2 and the wait 3 ms. A time 5
    // ms in the past gives -4, which the maximum lifts to 0, so the result is never negative.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - std::chrono::steady_clock::now());
    // Round up, so that a wait never ends just before its time.
    return static_cast<int>(std::max<long long>(0, left.count() + 1));
}

// "yellow_card_l_7" -> 'l', 7. False for anything else.
bool parseCard(const std::string& word, char* side, int* unum, bool* red)
{
    std::size_t at = 0;
    if (word.compare(0, 12, "yellow_card_") == 0) {
        at = 12;
        *red = false;
    } else if (word.compare(0, 9, "red_card_") == 0) {
        at = 9;
        *red = true;
    } else {
        return false;
    }
    // After the prefix there must be a side, an underscore and at least one more character:
    // "red_card_r_" has 11 characters where 9 + 3 are needed, and is refused.
    if (word.size() < at + 3 || (word[at] != 'l' && word[at] != 'r') || word[at + 1] != '_') {
        return false;
    }
    int n = 0;
    for (std::size_t i = at + 2; i < word.size(); ++i) {
        // The test on n comes before the next digit is added, so it bounds the length of the
        // number and keeps it from overflowing; it is no check of the player's number. The largest
        // value that gets through is 1009.
        if (word[i] < '0' || word[i] > '9' || n > 100) {
            return false;
        }
        n = n * 10 + (word[i] - '0');
    }
    *side = word[at];
    *unum = n;
    return true;
}

}  // namespace

// The generator for faults gets a seed derived from the one the world is given, so both repeat
// with the same option while drawing from different seeds.
SimServer::SimServer(const SimOptions& options, const ServerData& data, const Scenario& scenario)
    : M_options(options), M_data(data), M_scenario(scenario), M_fault_rng(options.seed ^ 0x9e3779b9u)
{
}

// Returns the process's exit status: 0 for a run that ended as expected, 2 for a failed start or a
// time limit that counts as an error, CRASH_STATUS when the coach sent a datagram the real server
// could not read.
int SimServer::run()
{
    // Taken before anything else, because both the time limit and the moment at which the coach's
    // team counts as connected are measured from it.
    M_start = Clock::now();
    M_deadline = M_start + std::chrono::seconds(M_options.max_seconds);
    if (!start()) {
        return 2;
    }
    if (M_options.answer_as != PortKind::COACH) {
        return answerAsOtherPort();
    }
    const WaitEnd accepted = acceptCoach();
    if (accepted == WaitEnd::CRASH) {
        return CRASH_STATUS;
    }
    if (accepted == WaitEnd::DEADLINE) {
        // When no player of the team has connected by the time limit, the refused coach did
        // nothing wrong and the status is 0. If the team was there and still no init was accepted,
        // the time limit is an error.
        if (!teamConnected()) {
            std::cout << "sim_server: time limit of " << M_options.max_seconds << " s reached; no player of the"
                      << " coach's team connected (" << M_inits_without_team << " init(s) refused)" << std::endl;
            return 0;
        }
        return deadlineStatus();
    }
    const int status = play();
    // Answers to foreign senders may still be waiting after the last wait of the game, so they are
    // collected once more before the report.
    drainForeign();
    reportThinks();
    return status;
}

int SimServer::play()
{
    // The schedule for the timed mode starts here; playStep moves it on by one step length at a
    // time and a pause resets it.
    Clock::time_point next_step_time = Clock::now();
    for (const ScenarioStep& step : M_scenario.buildSteps()) {
        // The comparison is strict, so all steps of the cycle named by the option are still
        // played, stopped ones included. With silent_after 50 the silence begins before the first
        // step of a later cycle. A negative value turns this off.
        if (M_options.silent_after >= 0 && step.cycle > M_options.silent_after) {
            M_silent = true;
            std::cout << "sim_server: [" << M_state.cycle() << "] silent from now on" << std::endl;
            break;
        }
        const WaitEnd end = playStep(step, &next_step_time);
        if (end == WaitEnd::BYE) {
            return 0;
        }
        if (end == WaitEnd::CRASH) {
            return CRASH_STATUS;
        }
        if (end == WaitEnd::DEADLINE) {
            return deadlineStatus();
        }
    }
    if (M_silent) {
        // The coach's datagrams are still read and recorded while nothing is sent. A wait that
        // runs up to the deadline may end as TIME or as DEADLINE, so both go to deadlineStatus,
        // which returns 0 here.
        const WaitEnd end = serve(M_deadline, false);
        return end == WaitEnd::BYE ? 0 : end == WaitEnd::CRASH ? CRASH_STATUS : deadlineStatus();
    }
    std::cout << "sim_server: [" << M_state.cycle() << "] game over, waiting for (bye)" << std::endl;
    // The coach gets up to two seconds for his goodbye, but not beyond the overall deadline. A
    // missing goodbye is reported and does not change the status.
    const WaitEnd end = serve(std::min(M_deadline, Clock::now() + std::chrono::seconds(2)), false);
    if (end == WaitEnd::CRASH) {
        return CRASH_STATUS;
    }
    if (end == WaitEnd::DEADLINE) {
        return deadlineStatus();
    }
    if (end != WaitEnd::BYE) {
        std::cout << "sim_server: no (bye) from the coach" << std::endl;
    }
    return 0;
}

// Reaching the time limit is the expected end of a run that fell silent, and an error for any
// other run that asks here.
int SimServer::deadlineStatus() const
{
    if (M_silent) {
        std::cout << "sim_server: time limit of " << M_options.max_seconds << " s reached after falling silent"
                  << std::endl;
        return 0;
    }
    std::cerr << "***ERROR*** sim_server: time limit of " << M_options.max_seconds << " s reached" << std::endl;
    return 2;
}

bool SimServer::start()
{
    if (!M_listener.open(M_options.port)) {
        return false;
    }
    if (!M_options.transcript_path.empty() && !M_transcript.open(M_options.transcript_path)) {
        return false;
    }
    // Written only after the listener is open, because the number comes from the socket. Whoever
    // finds the file can therefore send to that port at once.
    if (!M_options.port_file.empty() && !writePortFile()) {
        return false;
    }
    std::cout << "sim_server: listening on 127.0.0.1:" << M_listener.port() << std::endl;
    return true;
}

// Written under a temporary name and renamed, so that a reader never sees a
// partial number.
bool SimServer::writePortFile() const
{
    const std::string tmp = M_options.port_file + ".tmp";
    {
        // The inner block ends the stream's life, so the number is flushed and the file closed
        // before it is renamed.
        std::ofstream out(tmp, std::ios::out | std::ios::trunc);
        out << M_listener.port() << '\n';
        if (!out.good()) {
            std::cerr << "***ERROR*** sim_server: cannot write the port file [" << tmp << "]" << std::endl;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), M_options.port_file.c_str()) != 0) {
        std::cerr << "***ERROR*** sim_server: cannot write the port file [" << M_options.port_file << "]"
                  << std::endl;
        return false;
    }
    return true;
}

// Handles datagrams on the init port until answerInit accepts one. A lost or refused init just
// leads to the next round, so the coach may try as often as the deadline allows.
SimServer::WaitEnd SimServer::acceptCoach()
{
    std::string data;
    UdpAddress from;
    std::size_t size = 0;
    for (;;) {
        if (Clock::now() >= M_deadline) {
            return WaitEnd::DEADLINE;
        }
        if (UdpEndpoint::waitReadable(&M_listener, nullptr, millisecondsUntil(M_deadline)) == nullptr
            || !M_listener.receive(&data, &from, &size)) {
            continue;
        }
        // Checked on the raw datagram before anything is recorded or answered: one that is too
        // long ends the run, whatever it says.
        if (!readableByServer(data, size, true)) {
            return WaitEnd::CRASH;
        }
        const std::string text = textOf(data);
        M_transcript.record(M_state.cycle(), 'p', text);
        recordFraming(data);
        if (M_options.verbose) {
            std::cout << "sim_server: [0] << " << Transcript::escape(text) << std::endl;
        }
        bool accepted = false;
        answerInit(text, from, &accepted);
        if (accepted) {
            return WaitEnd::DONE;
        }
    }
}

// Plays another port of the server that the coach reached by mistake. There is no world and no
// scenario here; the loop ends on three seconds of silence, on a goodbye to the game port, on an
// unreadable datagram or at the deadline.
int SimServer::answerAsOtherPort()
{
    const bool player_port = M_options.answer_as == PortKind::PLAYER;
    std::cout << "sim_server: answering as the " << (player_port ? "players'" : "trainer's") << " port" << std::endl;
    constexpr auto QUIET = std::chrono::seconds(3);
    Clock::time_point quiet_until = Clock::now() + QUIET;
    int players = 0;
    std::string data;
    UdpAddress from;
    std::size_t size = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= M_deadline) {
            return deadlineStatus();
        }
        if (now >= quiet_until) {
            std::cout << "sim_server: 3 s of silence; " << players << " player(s) taken, none said (bye)" << std::endl;
            return 0;
        }
        // The game socket joins the wait only once it is open, which happens at the first init
        // taken as a player. On the trainer's port it stays closed and only the listener is
        // watched.
        UdpEndpoint* ready = UdpEndpoint::waitReadable(&M_listener, M_game.isOpen() ? &M_game : nullptr,
                                                       millisecondsUntil(std::min(quiet_until, M_deadline)));
        if (ready == nullptr || !ready->receive(&data, &from, &size)) {
            continue;
        }
        if (!readableByServer(data, size, ready == &M_listener)) {
            return CRASH_STATUS;
        }
        // Each datagram that is read starts the three seconds anew, whichever socket it came in
        // on.
        quiet_until = Clock::now() + QUIET;
        const std::string text = textOf(data);
        M_transcript.record(0, 'p', text);
        recordFraming(data);
        if (ready == &M_game) {
            // The player's own port: a goodbye takes him off again.
            if (text == "(bye)") {
                std::cout << "sim_server: player " << players << " said (bye)" << std::endl;
                return 0;
            }
            continue;
        }
        if (!player_port) {
            // On the trainer's port whatever arrives gets this same answer; the text is not
            // parsed.
            const std::string reply = "(error connected_offline_coach_without_coach_mode)";
            sendFrom(M_listener, reply, from);
            record('r', reply);
            continue;
        }
        // The real server takes any init on this port for a new player of
        // the team and answers from a port of his own.
        if (!M_game.isOpen() && !M_game.open(0)) {
            return 2;
        }
        ++players;
        const std::string reply
            = std::string("(init ") + M_options.side + ' ' + std::to_string(players) + " before_kick_off)";
        sendFrom(M_game, reply, from);
        record('r', reply);
        sendFrom(M_game, M_data.serverParamMessage(M_options.mode == ClockMode::SYNC), from);
        std::cout << "sim_server: init taken for player " << players << ", answered from port " << M_game.port()
                  << std::endl;
    }
}

// Runs an init through its checks in a fixed order: lost on the way, bad form, bad version,
// scripted refusal, missing team. Only when all are passed is the game set up and `accepted` set;
// on every other way out it is left as it was.
void SimServer::answerInit(const std::string& text, const UdpAddress& from, bool* accepted)
{
    // Counted before parsing, so a malformed init uses up a loss too. With lose_inits 2 the first
    // two datagrams get no answer and the third is the first one looked at.
    if (M_inits_lost < M_options.lose_inits) {
        ++M_inits_lost;
        std::cout << "sim_server: init " << M_inits_lost << " lost on the way" << std::endl;
        return;
    }
    const InitCommand init = parseInitCommand(text);
    if (init.status == InitCommand::Status::BAD_FORM) {
        sendFrom(M_listener, "(error illegal_command_form)", from);
        record('r', "(error illegal_command_form)");
        return;
    }
    if (init.status == InitCommand::Status::BAD_VERSION) {
        sendFrom(M_listener, "(error illegal_client_version)", from);
        record('r', "(error illegal_client_version)");
        return;
    }
    // The scripted error is given once; the flag then lets the next init through to the checks
    // below. "no_such_team" is left to the next block, which sends the same answer for a team that
    // has not connected yet.
    if (!M_options.init_error.empty() && M_options.init_error != "no_such_team" && !M_init_refused) {
        M_init_refused = true;
        const std::string reply = "(error " + M_options.init_error + ")";
        sendFrom(M_listener, reply, from);
        record('r', reply);
        std::cout << "sim_server: init of " << init.team_name << " refused with " << reply << std::endl;
        return;
    }
    if ((M_options.init_error == "no_such_team" && !M_init_refused) || !teamConnected()) {
        M_init_refused = true;
        // Repeated refusals are counted but announced only the first time; run() prints the total
        // if the deadline comes first.
        if (M_inits_without_team++ == 0) {
            std::cout << "sim_server: init of " << init.team_name << " refused: no player of the team has connected"
                      << std::endl;
        }
        sendFrom(M_listener, "(error no_such_team)", from);
        record('r', "(error no_such_team)");
        return;
    }
    if (!M_game.open(0)) {
        return;  // reported; the coach may try again
    }
    if (init.team_name == M_scenario.opponentName()) {
        std::cerr << "***WARNING*** sim_server: the coach's team has the opponent's name [" << init.team_name << "]"
                  << std::endl;
    }
    // From here on this address identifies the coach: messages of the game go to it, and
    // takeDatagram ignores datagrams from any other.
    M_coach = from;
    const bool left = M_options.side == 'l';
    // The scenario knows only the opponent's name; the coach's own comes from his init. With side
    // 'r' the opponent becomes the left team.
    M_left_name = left ? init.team_name : M_scenario.opponentName();
    M_right_name = left ? M_scenario.opponentName() : init.team_name;
    M_world = std::make_unique<World>(M_data, M_left_name, M_scenario.playersLeft(), M_right_name,
                                      M_scenario.playersRight(), M_options.seed);
    M_substitutions = std::make_unique<Substitutions>(M_data.params(), M_scenario.playersLeft(),
                                                      M_scenario.playersRight());
    // Built last, since it is handed the world and the substitutions, which must exist by then.
    M_commands = std::make_unique<CommandHandler>(M_data, M_state, *M_world, *M_substitutions, M_options.side,
                                                  M_left_name, M_scenario.playersLeft(), M_right_name,
                                                  M_scenario.playersRight());
    std::cout << "sim_server: coach of " << init.team_name << " (version " << init.version << ") accepted on side "
              << M_options.side << ", answering from port " << M_game.port() << std::endl;
    // The greeting uses the team names, the coach's address and the game socket, so it has to
    // follow their setup. Once the listener is closed, further inits are not read.
    sendGreeting();
    M_listener.close();
    *accepted = true;
}

// The coach's team is there once --team-connect-ms has passed since the start.
bool SimServer::teamConnected() const
{
    // A negative delay means that the team does not connect at all, and each init that gets this
    // far is refused.
    return M_options.team_connect_ms >= 0
           && Clock::now() >= M_start + std::chrono::milliseconds(M_options.team_connect_ms);
}

// Sends what the coach gets on being accepted, in a fixed order: the answer to his init, the
// server's parameters, the player parameters, one message for each player type and the clang
// versions. Compression can only be switched on by a later command, so all of this goes out plain.
void SimServer::sendGreeting()
{
    const std::string our_name = M_options.side == 'l' ? M_left_name : M_right_name;
    send(std::string("(init ") + M_options.side + " ok)");
    record('r', std::string("(init ") + M_options.side + " ok)");
    send(M_data.serverParamMessage(M_options.mode == ClockMode::SYNC));
    send(M_data.playerParamMessage());
    for (const std::string& type : M_data.playerTypeMessages()) {
        send(type);
    }
    send("(clang (ver (p \"" + our_name + "\" 1) 7 8))");
}

SimServer::WaitEnd SimServer::playStep(const ScenarioStep& step, Clock::time_point* next_step_time)
{
    // Everything moves also while the clock stands still, as on the real
    // server; the scripted players act only while it runs, in the play mode
    // of the last step.
    const bool clock_runs = step.cycle != M_state.cycle();
    // Both values must be read before setCycle and before the events, which would overwrite what
    // the last step left. Going from cycle 11 to 12 the clock runs; at a second step of cycle 12
    // it does not, and `play` is false.
    const bool play = clock_runs && M_state.isBallInPlay();
    M_state.setCycle(step.cycle);
    // The step's messages all come before its view. A type given now already
    // moves the player in this step: on the real server a coach's change
    // arrives between two views and the move that the second one shows is
    // the new type's. What the referee does to the field follows the move.
    M_field_effects.clear();
    // Faults come first because they set the flags by which the messages sent below are held back,
    // left uncompressed or given a false cycle.
    const WaitEnd fault_end = applyFaults(step, next_step_time);
    if (fault_end == WaitEnd::BYE || fault_end == WaitEnd::DEADLINE || fault_end == WaitEnd::CRASH) {
        return fault_end;
    }
    for (const std::size_t index : step.events) {
        deliver(M_scenario.events()[index]);
    }
    // Read after the events, so the world learns of the play mode that this step's referee words
    // have set, while `play` still speaks of the mode before them.
    M_world->setPlayOn(M_state.isPlayOn());
    M_world->advance(step.cycle, play);
    for (const FieldEffect& effect : M_field_effects) {
        if (effect.card) {
            M_world->setCard(effect.side, effect.unum, effect.red);
        } else {
            M_world->resetForKickOff();
        }
    }
    // The view is sent only while the coach has it switched on. A cycle fault replaces the number
    // shown in it; -1 stands for no such fault, and the world itself keeps the true cycle.
    if (M_commands->eyeOn()) {
        send(M_world->globalView("see_global", M_view_cycle >= 0 ? M_view_cycle : step.cycle));
    }
    if (M_options.mode == ClockMode::SYNC) {
        send("(think)");
        // Must be worked out before flushStep, which clears the flags it reads. A request counts
        // as delivered only if it left uncut and in the form the coach expects: a plain one while
        // compression is on does not count.
        const bool whole = !M_silent && !M_shape.drop && !M_shape.truncate && !(M_plain_step && M_codec);
        flushStep();
        if (whole) {
            ++M_thinks_delivered;
        }
        // Ends at the coach's "(done)" or when the think time is over. Running out of time is no
        // error: the step returns TIME, the game goes on, and the two counters show the
        // difference.
        const WaitEnd end = serve(Clock::now() + std::chrono::milliseconds(M_options.think_timeout_ms), true);
        drainForeign();
        if (end == WaitEnd::DONE) {
            ++M_thinks_answered;
            return WaitEnd::TIME;
        }
        return end;
    }
    flushStep();
    *next_step_time += std::chrono::milliseconds(M_options.step_ms);
    // The due time grows from the schedule and not from the clock, so delays do not add up: with
    // steps of 100 ms, one that ends 4 ms late still leaves the next due at 200 ms, not 204.
    const WaitEnd end = serve(*next_step_time, false);
    drainForeign();
    return end;
}

// Applies the step's faults in the order of its events. Some only set flags that act on the
// messages still to be sent; the others send extra datagrams or wait at once, and so take effect
// before any message of the step.
SimServer::WaitEnd SimServer::applyFaults(const ScenarioStep& step, Clock::time_point* next_step_time)
{
    for (const std::size_t index : step.events) {
        const ScenarioEvent& event = M_scenario.events()[index];
        if (event.kind != ScenarioEvent::Kind::FAULT) {
            continue;
        }
        const long value = event.fault.value;
        const std::string at = "[" + std::to_string(step.cycle) + "] fault ";
        switch (event.fault.kind) {
        case WireFaultKind::DROP:
            M_shape.drop = true;
            summary(at + "drop");
            break;
        case WireFaultKind::DUPLICATE:
            M_shape.duplicate = true;
            summary(at + "duplicate");
            break;
        case WireFaultKind::REORDER:
            M_shape.reorder = true;
            summary(at + "reorder");
            break;
        case WireFaultKind::TRUNCATE:
            M_shape.truncate = true;
            summary(at + "truncate");
            break;
        case WireFaultKind::PLAIN:
            M_plain_step = true;
            summary(at + "plain");
            break;
        case WireFaultKind::CYCLE:
            M_view_cycle = value;
            summary(at + "cycle " + std::to_string(value));
            break;
        case WireFaultKind::GARBAGE:
            summary(at + "garbage " + std::to_string(value));
            for (long i = 0; i < value; ++i) {
                sendStray(garbageDatagram(M_fault_rng));
            }
            break;
        case WireFaultKind::OVERSIZED:
            summary(at + "oversized");
            // These two go out as bare text without the ending NUL. The third is too long for a
            // single UDP datagram in plain form, so it is sent only while compression is on.
            sendStray(longText(M_fault_rng, COACH_MAX_DATAGRAM + 1));
            sendStray(longText(M_fault_rng, 65000));
            if (M_codec) {
                sendStray(pack(longText(M_fault_rng, 100000), true));
            }
            break;
        case WireFaultKind::COMPRESSED_GARBAGE: {
            summary(at + "compressed_garbage " + std::to_string(value));
            // A codec of its own, so that compressed noise can be sent even when the coach has not
            // switched compression on, and the game's codec is left alone.
            DatagramCodec codec(6);
            for (long i = 0; i < value; ++i) {
                std::string packed;
                if (codec.deflate(garbageDatagram(M_fault_rng), &packed)) {
                    sendStray(packed);
                }
                // A zlib header and then noise.
                std::string broken = "\x78\x9c" + garbageDatagram(M_fault_rng);
                sendStray(broken);
            }
            break;
        }
        case WireFaultKind::BURST: {
            summary(at + "burst " + std::to_string(value));
            const std::string& our_name = M_options.side == 'l' ? M_left_name : M_right_name;
            // Packed once and sent over and over: the coach gets `value` datagrams with identical
            // bytes.
            const std::string hear = pack(playerHearMessage(step.cycle, our_name, 7, "w", true), true);
            for (long i = 0; i < value; ++i) {
                sendStray(hear);
            }
            break;
        }
        case WireFaultKind::FOREIGN:
            summary(at + "foreign " + std::to_string(value));
            sendForeign(value);
            break;
        case WireFaultKind::PAUSE: {
            summary(at + "pause " + std::to_string(value) + " ms");
            // While this is set nothing leaves, but serve still reads: commands sent during the
            // pause take effect and their replies do not reach the coach. An early "(done)" does
            // not shorten the pause.
            M_paused = true;
            const WaitEnd end = serve(Clock::now() + std::chrono::milliseconds(value), false);
            M_paused = false;
            if (end == WaitEnd::BYE || end == WaitEnd::DEADLINE || end == WaitEnd::CRASH) {
                return end;
            }
            // Back at the normal pace, not with the steps of the pause at once.
            *next_step_time = Clock::now();
            break;
        }
        }
    }
    // Set only after all faults of the step are known. From here to flushStep, send() collects the
    // messages instead of sending them, so that dropping or reordering can act on the step as a
    // whole. A plain fault is kept outside the shape and needs no holding.
    M_holding = M_shape.any();
    return WaitEnd::TIME;
}

// Sent at once as it is, from the game port.
void SimServer::sendStray(const std::string& bytes)
{
    // Goes past the held messages and the shaping, and adds no NUL: the caller gives the exact
    // bytes. The coach sees them come from the same port as the game's messages.
    if (!M_silent && !M_paused) {
        M_game.send(bytes.data(), bytes.size(), M_coach);
    }
}

// What a foreign sender could say to confuse the coach: a request to think,
// the end of the game, another init and compression off; compressed as the
// server's own messages are.
void SimServer::sendForeign(long rounds)
{
    if (M_silent) {
        return;
    }
    static const char* const IPS[] = {"127.0.0.1", "127.0.0.2"};
    for (int i = 0; i < 2; ++i) {
        // The sockets are opened at the first such fault and stay open, so that drainForeign can
        // later read what the coach sent back to them. If one cannot be opened, nothing is sent.
        if (!M_foreign[i].isOpen() && !M_foreign[i].open(0, IPS[i])) {
            return;
        }
    }
    const std::string texts[] = {"(think)", "(hear " + std::to_string(M_state.cycle()) + " referee time_over)",
                                 "(init r ok)", "(ok compression 0)"};
    // Each round is 2 senders times 4 texts, 8 datagrams; "foreign 3" sends 24.
    for (long round = 0; round < rounds; ++round) {
        for (UdpEndpoint& foreign : M_foreign) {
            for (const std::string& text : texts) {
                const std::string bytes = pack(text, true);
                foreign.send(bytes.data(), bytes.size(), M_coach);
            }
        }
    }
}

// What the coach sent to a foreign address, recorded with tag f.
void SimServer::drainForeign()
{
    std::string data;
    UdpAddress from;
    for (UdpEndpoint& foreign : M_foreign) {
        // Before the first foreign fault the sockets are closed and there is nothing to read.
        // playStep calls this after its wait, so an answer is recorded under the cycle of the step
        // in which it was found.
        while (foreign.isOpen() && foreign.receive(&data, &from)) {
            std::string text;
            // An answer that does not inflate is recorded as it came, since the coach may have
            // sent it uncompressed.
            if (!M_codec || !M_codec->inflate(data, &text)) {
                text = data;
            }
            M_transcript.record(M_state.cycle(), 'f', textOf(text));
        }
    }
}

// The step's datagrams, shaped by its faults, go out.
void SimServer::flushStep()
{
    // Only a held step has something in the outbox; otherwise the messages have left already and
    // the call just resets the flags.
    if (M_holding) {
        for (const std::string& bytes : shapeDatagrams(std::move(M_outbox), M_shape)) {
            M_game.send(bytes.data(), bytes.size(), M_coach);
        }
    }
    // The vector was moved from, which leaves its content unspecified; clear() makes it empty for
    // the next step. The resets below confine a fault to the step that named it, the plain and
    // cycle faults included, which do without holding.
    M_outbox.clear();
    M_holding = false;
    M_shape = StepShape();
    M_plain_step = false;
    M_view_cycle = -1;
}

void SimServer::reportThinks() const
{
    // The commands object exists only once a coach has been accepted. In the timed mode no
    // "(think)" is sent, so there is nothing to count.
    if (M_options.mode == ClockMode::SYNC && M_commands) {
        std::cout << "sim_server: " << M_thinks_delivered << " (think) delivered, " << M_thinks_answered
                  << " answered with (done)" << std::endl;
    }
}

// Turns one event into the messages for the coach and the changes in the state and the world. It
// runs before the world moves.
void SimServer::deliver(const ScenarioEvent& event)
{
    const bool left = M_options.side == 'l';
    const std::string& our_name = left ? M_left_name : M_right_name;
    const std::string& their_name = left ? M_right_name : M_left_name;
    switch (event.kind) {
    case ScenarioEvent::Kind::REFEREE:
        deliverReferee(event);
        break;
    case ScenarioEvent::Kind::SAY:
    case ScenarioEvent::Kind::SAY_OPP: {
        const std::string& team = event.kind == ScenarioEvent::Kind::SAY ? our_name : their_name;
        std::string text;
        // The text is built from the items only now because it depends on the server's maximum
        // ball speed. If that fails, this one message is left out and the game goes on.
        if (!encodeSayItems(event.items, M_data.params().ball_speed_max, &text)) {
            std::cerr << "***ERROR*** sim_server: " << M_options.scenario_path << ':' << event.line
                      << ": the say message cannot be encoded" << std::endl;
            break;
        }
        send(playerHearMessage(event.cycle, team, event.unum, text, event.quoted));
        summary("[" + std::to_string(event.cycle) + "] " + team + " " + std::to_string(event.unum) + " says "
                + (event.quoted ? '"' + text + '"' : text));
        break;
    }
    case ScenarioEvent::Kind::SUB_OPP:
        substituteOpponent(event);
        break;
    case ScenarioEvent::Kind::STOP:
        break;  // shapes the steps, delivers nothing
    case ScenarioEvent::Kind::FAULT:
        break;  // applied before the step's messages
    }
}

void SimServer::deliverReferee(const ScenarioEvent& event)
{
    const std::string cycle = std::to_string(event.cycle);
    // The types are given before the word is sent, so the coach hears of the changes ahead of the
    // kick-off. The question must also come before onRefereeWord, which takes the word into the
    // state.
    if (event.text.compare(0, 9, "kick_off_") == 0 && !M_state.isKickedOff()) {
        assignTypesAtFirstKickOff();
    }
    send("(hear " + cycle + " referee " + event.text + ")");
    const GameState::FieldEffect effect = M_state.onRefereeWord(event.text, event.cycle);
    char side = 'l';
    int unum = 0;
    bool red = false;
    if (effect == GameState::FieldEffect::RESET_FOR_KICK_OFF) {
        // Effects on the field are only noted here; playStep carries them out after the move. For
        // a reset the side, number and colour are fillers that are not read.
        M_field_effects.push_back(FieldEffect{false, 'l', 0, false});
    } else if (effect == GameState::FieldEffect::CARD && parseCard(event.text, &side, &unum, &red)) {
        M_field_effects.push_back(FieldEffect{true, side, unum, red});
    }
    if (event.text != "play_on") {
        summary("[" + cycle + "] referee " + event.text);
    }
}

// The server's own types for every player never given one; the coach hears
// of its own players' types and of the opponents' changes without the type.
void SimServer::assignTypesAtFirstKickOff()
{
    std::string line;
    // The substitutions choose the types; the loop passes each on to the world. If the coach has
    // the left side and l 7 gets type 3, he is sent "(change_player_type 7 3)", while the line
    // recorded for the other coach is "(change_player_type 7)". For a player on the right it is
    // the other way round.
    for (const Substitutions::Change& change : M_substitutions->assignAtFirstKickOff()) {
        M_world->setPlayerType(change.side, change.unum, change.type);
        const std::string unum = std::to_string(change.unum);
        const std::string with_type = "(change_player_type " + unum + " " + std::to_string(change.type) + ")";
        const std::string without_type = "(change_player_type " + unum + ")";
        const bool ours = change.side == M_options.side;
        send(ours ? with_type : without_type);
        record('n', ours ? with_type : without_type);
        record('o', ours ? without_type : with_type);
        line += std::string(" ") + change.side + unum + "=" + std::to_string(change.type);
    }
    if (!line.empty()) {
        summary("[" + std::to_string(M_state.cycle()) + "] the server set player types:" + line);
    }
}

// The opponents' coach substitutes under the same rules as ours; a
// substitution the server refuses is reported and changes nothing.
void SimServer::substituteOpponent(const ScenarioEvent& event)
{
    const char their_side = M_options.side == 'l' ? 'r' : 'l';
    const std::string cycle = std::to_string(event.cycle);
    const std::string unum = std::to_string(event.unum);
    int type = event.type;
    std::string refusal;
    if (type >= 0) {
        refusal = M_substitutions->check(their_side, event.unum, type, M_state);
    } else {
        // No type given: the highest one the rules allow.
        for (type = M_data.playerTypeCount() - 1; type >= 0; --type) {
            refusal = M_substitutions->check(their_side, event.unum, type, M_state);
            if (refusal.empty()) {
                break;
            }
        }
    }
    if (!refusal.empty()) {
        summary("[" + cycle + "] opponent " + unum + " not substituted: " + refusal);
        return;
    }
    // Reached only after a check without refusal. The world must learn of the type as well, or the
    // player would go on moving as the old one. Our coach is told the number but not the type.
    M_substitutions->apply(their_side, event.unum, type, event.cycle);
    M_world->setPlayerType(their_side, event.unum, type);
    send("(change_player_type " + unum + ")");
    record('n', "(change_player_type " + unum + ")");
    summary("[" + cycle + "] opponent " + unum + " substituted, type " + std::to_string(type));
}

// A datagram that is not one text ended by its only NUL is recorded once
// more, whole, with tag b.
void SimServer::recordFraming(const std::string& data)
{
    if (!isFramed(data)) {
        M_transcript.record(M_state.cycle(), 'b', data);
    }
}

// For the server's own lines, which are kept only on request and end with the silence. What the
// coach sends is recorded directly and does not depend on either.
void SimServer::record(char tag, const std::string& text)
{
    if (M_options.record_replies && !M_silent) {
        M_transcript.record(M_state.cycle(), tag, text);
    }
}

// Reads the coach's datagrams until `until`. Returns TIME when that moment has come, DEADLINE at
// the overall limit, BYE or CRASH at once, and DONE only if the caller asked for it; otherwise a
// "(done)" is taken like any other command and the wait goes on.
SimServer::WaitEnd SimServer::serve(Clock::time_point until, bool until_done)
{
    std::string data;
    UdpAddress from;
    std::size_t size = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= M_deadline) {
            return WaitEnd::DEADLINE;
        }
        // Past `until` the wait is 0 ms instead of being left out: datagrams already queued are
        // still handled, and TIME is returned only when none is waiting. The deadline is tested in
        // every round, so a steady stream cannot hold the loop beyond it.
        const int timeout = now >= until ? 0 : millisecondsUntil(std::min(until, M_deadline));
        if (UdpEndpoint::waitReadable(&M_game, nullptr, timeout) == nullptr
            || !M_game.receive(&data, &from, &size)) {
            if (Clock::now() >= until) {
                return WaitEnd::TIME;
            }
            continue;
        }
        const WaitEnd end = takeDatagram(data, size, from);
        if (end == WaitEnd::BYE || end == WaitEnd::CRASH || (end == WaitEnd::DONE && until_done)) {
            return end;
        }
    }
}

// Handles one datagram: checks, unpacks, records and executes it, then sends the replies. TIME
// here means only that there is nothing to stop for; serve goes on reading.
SimServer::WaitEnd SimServer::takeDatagram(const std::string& data, std::size_t size, const UdpAddress& from)
{
    // Comes before the size check, so an overlong datagram from another sender cannot end the run.
    if (!(from == M_coach)) {
        return WaitEnd::TIME;  // not from our coach
    }
    if (!readableByServer(data, size, false)) {
        return WaitEnd::CRASH;
    }
    const long cycle = M_state.cycle();
    std::string text;
    if (M_codec) {
        std::string inflated;
        if (!M_codec->inflate(data, &inflated)) {
            // A plain datagram while compression is on: the server ignores it.
            text = textOf(data);
            // Tag x marks what was received but not executed, as against z for an inflated and p
            // for a plain command.
            M_transcript.record(cycle, 'x', text);
            recordFraming(data);
            if (M_options.verbose) {
                std::cout << "sim_server: [" << cycle << "] << (ignored, not compressed) " << Transcript::escape(text)
                          << std::endl;
            }
            return WaitEnd::TIME;
        }
        text = textOf(inflated);
        M_transcript.record(cycle, 'z', text);
        recordFraming(inflated);
    } else {
        text = textOf(data);
        M_transcript.record(cycle, 'p', text);
        recordFraming(data);
    }
    if (M_options.verbose) {
        std::cout << "sim_server: [" << cycle << "] << " << (M_codec ? "Z " : "") << Transcript::escape(text)
                  << std::endl;
    }

    const CommandResult result = M_commands->handle(text);
    // A goodbye returns before the replies are looked at, and the silence it sets keeps any later
    // message from going out.
    if (result.bye) {
        std::cout << "sim_server: [" << cycle << "] (bye) from the coach" << std::endl;
        M_silent = true;
        return WaitEnd::BYE;
    }
    // Sent before the codec is changed below, so the answer to a compression command still goes
    // out in the old form: plain when compression is being switched on, compressed when it is
    // being switched off.
    for (const std::string& reply : result.replies) {
        send(reply);
        record('r', reply);
    }
    for (const std::string& text_to_other : result.to_other_coach) {
        record('o', text_to_other);
    }
    for (const std::string& heard : result.to_players) {
        record('h', heard);
    }
    // A "(done)" may come in every step and is left out of the summary. Several replies share one
    // line: the first follows " -> ", the others " ; ".
    if (!result.done) {
        std::string line = "[" + std::to_string(cycle) + "] coach " + Transcript::escape(text);
        for (std::size_t i = 0; i < result.replies.size(); ++i) {
            line += (i == 0 ? " -> " : " ; ") + Transcript::escape(result.replies[i]);
        }
        summary(line);
    }
    // 0 switches compression off, a positive value is the level of a new codec, and a negative one
    // leaves things as they are.
    if (result.compression == 0) {
        M_codec.reset();
    } else if (result.compression > 0) {
        M_codec = std::make_unique<DatagramCodec>(result.compression);
    }
    return result.done ? WaitEnd::DONE : WaitEnd::TIME;
}

// The real server reads a coach's datagram into a buffer of 8192 bytes.
// On the game port it puts a NUL after a plain text that does not end in
// one; on the init port after every datagram. Past the buffer, anything
// may happen to it, the end of the game included.
bool SimServer::readableByServer(const std::string& data, std::size_t size, bool init_port)
{
    const char* why = nullptr;
    // The init port is one byte stricter, as the NUL written there needs room: 8191 bytes pass and
    // 8192 do not. On the game port 8192 bytes pass if compression is on or the last byte is a
    // NUL, and 8193 fail in any case.
    if (init_port && size >= SERVER_MAX_DATAGRAM) {
        why = "on the init port it reads at most 8191 bytes and writes a NUL after them";
    } else if (size > SERVER_MAX_DATAGRAM) {
        why = "it reads at most 8192 bytes, the ending NUL included";
    } else if (!M_codec && size == SERVER_MAX_DATAGRAM && data.back() != '\0') {
        why = "it writes the missing NUL after its 8192 bytes";
    }
    if (why == nullptr) {
        return true;
    }
    std::cerr << "***ERROR*** sim_server: [" << M_state.cycle() << "] the coach sent a datagram of " << size
              << " bytes, which the real server cannot read: " << why
              << "; it writes past its buffer, which may bring it down" << std::endl;
    // Silent from here on, since the real server may be down by now; the callers turn the false
    // into CRASH.
    M_silent = true;
    return false;
}

// Builds the bytes of one datagram. The NUL is added before compression and so ends the inflated
// text: "(think)" is 7 characters and becomes 8 bytes before deflating. A good result is therefore
// not empty, and callers take an empty one as a failure.
std::string SimServer::pack(const std::string& text, bool compress)
{
    std::string datagram = text;
    datagram += '\0';
    if (compress && M_codec) {
        std::string packed;
        if (!M_codec->deflate(datagram, &packed)) {
            std::cerr << "***ERROR*** sim_server: compression failed; message dropped" << std::endl;
            return std::string();
        }
        datagram.swap(packed);
    }
    return datagram;
}

// The way out for messages of the game. In silence or during a pause they are thrown away, not
// kept for later.
void SimServer::send(const std::string& text)
{
    if (M_silent || M_paused) {
        return;
    }
    if (M_holding) {
        if (M_options.verbose) {
            std::cout << "sim_server: [" << M_state.cycle() << "] >> (held) " << Transcript::escape(text)
                      << std::endl;
        }
        // Packed when it is held, not when it is flushed, so the shaping works on finished
        // datagrams. A message that cannot be compressed is left out of the outbox.
        std::string datagram = pack(text, !M_plain_step);
        if (!datagram.empty()) {
            M_outbox.push_back(std::move(datagram));
        }
        return;
    }
    sendFrom(M_game, text, M_coach);
}

void SimServer::sendFrom(UdpEndpoint& endpoint, const std::string& text, const UdpAddress& to)
{
    // Only the game socket compresses, which is told by comparing addresses; answers on the init
    // port are always plain text.
    const std::string datagram = pack(text, &endpoint == &M_game && !M_plain_step);
    if (datagram.empty()) {
        return;
    }
    if (M_options.verbose) {
        std::cout << "sim_server: [" << M_state.cycle() << "] >> " << (M_codec ? "Z " : "")
                  << Transcript::escape(text) << std::endl;
    }
    endpoint.send(datagram.data(), datagram.size(), to);
}

void SimServer::summary(const std::string& line) const
{
    // Verbose runs already print the messages themselves, so the short lines appear only without
    // that option.
    if (!M_options.verbose) {
        std::cout << "sim_server: " << line << std::endl;
    }
}

}  // namespace sim
}  // namespace tolmo
