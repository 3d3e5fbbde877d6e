/*
 * Keeps what was heard, one list per kind of message, each with the time of its latest record. The
 * setters log their arguments and store through append, which empties a list when a new time
 * arrives, caps its length and moves the shared M_time forward. A list is therefore current only
 * while its own time equals M_time; older ones keep their records until the next append of that
 * kind. Heard players go into a ring buffer as well, which outlives the cycle. printDebug writes
 * the records of the latest time only.
 */
#include "tolmo/common/audio_memory.h"

#include <algorithm>

#include "tolmo/common/logger.h"

namespace tolmo {

namespace {

// Writes one piece per record of a kind heard at the last-heard time.
template <typename Record, typename LabelWriter>
void printPieces(std::ostream& os, const std::vector<Record>& list, const GameTime& list_time,
                 const GameTime& last_time, LabelWriter write_label)
{
    // A list is not emptied when another kind is heard at a later time, so without this test its
    // old records would be printed as new. A record comes out as, for example, (7 "Ball").
    if (list_time != last_time) return;
    for (const Record& record : list) {
        os << '(' << record.sender << " \"";
        write_label(os, record);
        os << "\")";
    }
}

// A label that does not depend on the record.
struct FixedLabel {
    // Not owned; the text must outlive the label, as the string literals in printDebug do.
    const char* text;
    template <typename Record>
    void operator()(std::ostream& os, const Record&) const { os << text; }
};

}  // namespace

AudioMemory::AudioMemory() = default;

AudioMemory::~AudioMemory() = default;

// Makes room in one list and returns a new record for the caller to fill. The reference holds only
// until the next append to the same list, which may clear, shift or reallocate it.
template <typename Record>
Record& AudioMemory::append(std::vector<Record>& list, GameTime& list_time, const GameTime& current)
{
    // Any different time empties the list, an earlier one too, since the test is for equality and
    // not for order.
    if (list_time != current) {
        list.clear();  // keeps the capacity for the next cycle
    } else if (list.size() >= MAX_RECORDS_PER_TIME) {
        list.erase(list.begin());  // the newest items count most
    }
    // Both times are set together, so the list just written to counts as current in printDebug,
    // while lists with another time drop out.
    list_time = current;
    M_time = current;
    return list.emplace_back();
}

// The record is written field by field where it is kept: a whole record put
// together by the caller and copied in would be read back, in wide loads,
// right after its fields were written one by one, and the processor stalls
// on such loads. Inline: the two setPlayer overloads, its only callers,
// take it in.
inline void AudioMemory::addPlayer(int sender, int unum, const Vector2D& pos, double body, double stamina,
                                   const GameTime& current)
{
    // The record is kept twice: here in the list of the current time, which the next time clears,
    // and below in the ring buffer, which holds on to records from earlier times.
    Player& player = append(M_player, M_player_time, current);
    player.sender = sender;
    player.unum = unum;
    player.pos = pos;
    player.body = body;
    player.stamina = stamina;
    // The slot may still hold an old record, since append does not reset it. A field left out here
    // would keep the value of the record it replaces, so a new field has to be written in both
    // places.
    PlayerRecord::value_type& entry = M_player_record.append();
    entry.first = current;
    entry.second.sender = sender;
    entry.second.unum = unum;
    entry.second.pos = pos;
    entry.second.body = body;
    entry.second.stamina = stamina;
}

void AudioMemory::PlayerRecord::push_back(const value_type& entry)
{
    // The copying way in; addPlayer calls append directly and fills the slot itself.
    append() = entry;
}

// Returns the slot for the next record and counts it as stored at once, so the caller has to fill
// it before anyone reads the buffer. While there is room the slot after the newest is used; once
// full, the oldest is reused and the size stays the same.
AudioMemory::PlayerRecord::value_type& AudioMemory::PlayerRecord::append()
{
    if (M_size < MAX_PLAYER_RECORD) {
        // The i-th oldest record sits at M_first + i, wrapped round. With room for 4, M_first 3
        // and M_size 2, the sum 5 wraps to slot 1. One subtraction is enough, as both terms are
        // below the capacity.
        std::size_t at = M_first + M_size;
        if (at >= MAX_PLAYER_RECORD) at -= MAX_PLAYER_RECORD;
        ++M_size;
        return M_items[at];
    }
    value_type& oldest = M_items[M_first];  // overwritten
    // The reused slot now holds the newest record, so the start moves on to the next oldest.
    // Without this step the order from M_first would be broken.
    if (++M_first == MAX_PLAYER_RECORD) M_first = 0;
    return oldest;
}

void AudioMemory::setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                          const GameTime& current)
{
    dlog.addText(Logger::WORLD,
                 "audio_memory.cpp: set heard ball: sender=%d pos=(%.3f, %.3f) vel=(%.2f, %.2f)",
                 sender, pos.x, pos.y, vel.x, vel.y);
    append(M_ball, M_ball_time, current) = Ball{ sender, pos, vel };
}

void AudioMemory::setPass(int sender, int receiver, const Vector2D& pos, const GameTime& current)
{
    dlog.addText(Logger::WORLD,
                 "audio_memory.cpp: set heard pass: sender=%d receiver=%d, pos=(%.2f, %.2f)",
                 sender, receiver, pos.x, pos.y);
    append(M_pass, M_pass_time, current) = Pass{ sender, receiver, pos };
}

void AudioMemory::setIntercept(int sender, int unum, int cycle, const GameTime& current)
{
    // The stored count is one less than the heard cycle and not below zero: 5 becomes 4, while 1
    // and 0 both become 0. The log lines show the cycle as heard.
    const int count = std::max(cycle - 1, 0);
    // One number covers both teams: above 11 it means an opponent, so 12 is stored as opponent 1
    // and 22 as opponent 11. Anything else, 0 and negative numbers included, goes to the teammate
    // list unchecked.
    if (unum > 11) {
        dlog.addText(Logger::WORLD,
                     "audio_memory.cpp: set heard opponent intercept: sender=%d unum=%d cycle=%d",
                     sender, unum, cycle);
        append(M_opp_intercept, M_opp_intercept_time, current) = OppIntercept{ sender, unum - 11, count };
    } else {
        dlog.addText(Logger::WORLD,
                     "audio_memory.cpp: set heard teammate intercept: sender=%d unum=%d cycle=%d",
                     sender, unum, cycle);
        append(M_our_intercept, M_our_intercept_time, current) = OurIntercept{ sender, unum, count };
    }
}

void AudioMemory::setOpponentGoalie(int sender, const Vector2D& pos, const AngleDeg& body,
                                    const GameTime& current)
{
    dlog.addText(Logger::WORLD,
                 "audio_memory.cpp: set heard goalie: sender=%d pos=(%.2f, %.2f) body=%.1f",
                 sender, pos.x, pos.y, body.degree());
    append(M_goalie, M_goalie_time, current) = Goalie{ sender, pos, body };
}

void AudioMemory::setPlayer(int sender, int unum, const Vector2D& pos, const GameTime& current)
{
    dlog.addText(Logger::WORLD,
                 "audio_memory.cpp: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) no body",
                 sender, unum, pos.x, pos.y);
    // -360 and -1 fill the body and stamina fields when the message carried neither. Code that
    // reads the records has to test for them before using the values.
    addPlayer(sender, unum, pos, -360.0, -1.0, current);
}

void AudioMemory::setPlayer(int sender, int unum, const Vector2D& pos, const double& body,
                            const double& stamina, const GameTime& current)
{
    dlog.addText(Logger::WORLD,
                 "audio_memory.cpp: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) body=%.1f",
                 sender, unum, pos.x, pos.y, body);
    // The number is stored as given, with opponents still above 11, unlike in setIntercept.
    // Stamina is stored but does not appear in the log line.
    addPlayer(sender, unum, pos, body, stamina, current);
}

void AudioMemory::setOffsideLine(int sender, double x, const GameTime& current)
{
    dlog.addText(Logger::WORLD, "audio_memory.cpp: set heard offside line. sender=%d x=%.1f",
                 sender, x);
    append(M_offside_line, M_offside_line_time, current) = OffsideLine{ sender, x };
}

void AudioMemory::setDefenseLine(int sender, double x, const GameTime& current)
{
    dlog.addText(Logger::WORLD, "audio_memory.cpp: set heard defense line. sender=%d x=%.1f",
                 sender, x);
    append(M_defense_line, M_defense_line_time, current) = DefenseLine{ sender, x };
}

void AudioMemory::setWaitRequest(int sender, const GameTime& current)
{
    dlog.addText(Logger::WORLD, "audio_memory.cpp: set heard wait request. sender=%d", sender);
    append(M_wait_request, M_wait_request_time, current) = WaitRequest{ sender };
}

void AudioMemory::setPassRequest(int sender, const Vector2D& pos, const GameTime& current)
{
    dlog.addText(Logger::WORLD,
                 "audio_memory.cpp: set heard pass request. sender=%d pos=(%.1f %.1f)",
                 sender, pos.x, pos.y);
    append(M_pass_request, M_pass_request_time, current) = PassRequest{ sender, pos };
}

void AudioMemory::setRunRequest(int sender, int runner, const Vector2D& pos,
                                const GameTime& current)
{
    dlog.addText(Logger::WORLD,
                 "audio_memory.cpp: set heard run request. sender=%d runner=%d pos=(%.1f %.1f)",
                 sender, runner, pos.x, pos.y);
    append(M_run_request, M_run_request_time, current) = RunRequest{ sender, runner, pos };
}

void AudioMemory::setStamina(int sender, double rate, const GameTime& current)
{
    dlog.addText(Logger::WORLD, "audio_memory.cpp: set heard stamina. sender=%d rate=%.3f",
                 sender, rate);
    append(M_stamina, M_stamina_time, current) = Stamina{ sender, rate };
}

void AudioMemory::setRecovery(int sender, double rate, const GameTime& current)
{
    dlog.addText(Logger::WORLD, "audio_memory.cpp: set heard recovery. sender=%d rate=%.3f",
                 sender, rate);
    // This has to come before append, which sets M_recovery_time to current and would make the
    // comparison true each time. The count starts again at 1 for a new time and also goes on past
    // MAX_RECORDS_PER_TIME, so it can exceed the length of the list.
    M_recovery_heard_count = M_recovery_time == current ? M_recovery_heard_count + 1 : 1;
    append(M_recovery, M_recovery_time, current) = Recovery{ sender, rate };
}

void AudioMemory::setDribbleTarget(int sender, const Vector2D& pos, int count,
                                   const GameTime& current)
{
    dlog.addText(Logger::WORLD,
                 "audio_memory.cpp: set heard dribble target. sender=%d target=(%.1f %.1f) count=%d",
                 sender, pos.x, pos.y, count);
    append(M_dribble, M_dribble_time, current) = Dribble{ sender, pos, count };
}

void AudioMemory::setFreeMessage(int sender, const std::string& message, const GameTime& current)
{
    // The cast is needed because %d expects an int and size() returns a wider type.
    dlog.addText(Logger::SENSOR, "FreeMessageParser::parse() success! length=%d",
                 static_cast<int>(message.size()));
    // %s stops at the first NUL, so a message containing one is cut short in this line, while the
    // length logged above counts it whole.
    dlog.addText(Logger::WORLD, "audio_memory.cpp: set heard free message. sender=%d message=[%s]",
                 sender, message.c_str());
    append(M_free_message, M_free_message_time, current) = FreeMessage{ sender, message };
}

std::ostream& AudioMemory::printDebug(std::ostream& os) const
{
    // Pieces come out grouped by kind in this fixed order, not in the order heard; within a kind
    // the oldest comes first. With nothing stored the lists are empty and nothing is written.
    printPieces(os, M_ball, M_ball_time, M_time, FixedLabel{ "Ball" });
    printPieces(os, M_pass, M_pass_time, M_time, FixedLabel{ "Pass" });
    printPieces(os, M_our_intercept, M_our_intercept_time, M_time,
                [](std::ostream& out, const OurIntercept& r) { out << "OurIntercept:" << r.unum; });
    // The number was already reduced to 1 to 11 by setIntercept, so it is printed as it is.
    printPieces(os, M_opp_intercept, M_opp_intercept_time, M_time,
                [](std::ostream& out, const OppIntercept& r) { out << "OppIntercept:" << r.unum; });
    printPieces(os, M_goalie, M_goalie_time, M_time, FixedLabel{ "Goalie" });
    printPieces(os, M_player, M_player_time, M_time,
                [](std::ostream& out, const Player& r) {
                    // Player records keep the combined numbering, so the side is worked out here:
                    // 7 prints as T_7 and 18 as O_7.
                    if (r.unum < 12) {
                        out << "T_" << r.unum;
                    } else {
                        out << "O_" << r.unum - 11;
                    }
                });
    printPieces(os, M_offside_line, M_offside_line_time, M_time, FixedLabel{ "OffsideLine" });
    printPieces(os, M_defense_line, M_defense_line_time, M_time, FixedLabel{ "DefenseLine" });
    printPieces(os, M_wait_request, M_wait_request_time, M_time, FixedLabel{ "Wait" });
    printPieces(os, M_pass_request, M_pass_request_time, M_time, FixedLabel{ "PassRequest" });
    printPieces(os, M_run_request, M_run_request_time, M_time, FixedLabel{ "RunRequest" });
    printPieces(os, M_stamina, M_stamina_time, M_time, FixedLabel{ "Stamina" });
    printPieces(os, M_recovery, M_recovery_time, M_time, FixedLabel{ "Recovery" });
    printPieces(os, M_dribble, M_dribble_time, M_time, FixedLabel{ "Dribble" });
    printPieces(os, M_free_message, M_free_message_time, M_time, FixedLabel{ "FreeMessage" });
    return os;
}

}  // namespace tolmo
