// Everything the coach knows about the game: time, sides and team names,
// play mode, ball and players of the last view, every player's type and
// cards, substitution counts, the types our team may still take, and the
// free-form message budget. The coach agent owns one model and feeds it from
// the server's messages; the concrete coach reads it to decide.
//
// The model owns the opponent type analyzer and shares the heard-message
// memory with the say-message parsers. It is not copyable: the side vectors
// point into its own player list and the analyzer refers back to it.
#ifndef TOLMO_COACH_GLOBAL_WORLD_MODEL_H
#define TOLMO_COACH_GLOBAL_WORLD_MODEL_H

#include <array>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tolmo/coach/global_player_object.h"
#include "tolmo/coach/player_type_analyzer.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/side_id.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

class AudioMemory;
class GlobalVisualSensor;

class GlobalWorldModel {
public:
    static constexpr int MAX_PLAYER = 11;
    // The most player types the model keeps counts for. The server's
    // player_types and pt_max size lists here; whatever they say, no list
    // grows past these bounds (a real server offers 18 types).
    static constexpr int MAX_PLAYER_TYPES = PlayerParam::MAX_PLAYER_TYPES;
    // The most entries of the available type list: pt_max counts players.
    static constexpr std::size_t MAX_AVAILABLE_TYPES
        = static_cast<std::size_t>(MAX_PLAYER) * MAX_PLAYER_TYPES;

    // The number of types the server offers (player_types) within 0 to
    // MAX_PLAYER_TYPES: the size of every list by type id, so that a value
    // set past the bound cannot size one.
    static int playerTypeCount();

    using PlayerCont = std::vector<GlobalPlayerObject>;
    using PlayerPtrCont = std::vector<const GlobalPlayerObject*>;

    // An opponent's type as the analysis determined it, with the cycle of
    // the view that settled it.
    struct DeterminedType {
        long cycle;
        int unum;
        int type;
    };
    // The most determinations kept (later ones are only counted).
    static constexpr std::size_t MAX_DETERMINED_TYPES = 64;

    // Where the ball is (ballStatus()).
    enum BallStatus {
        BALL_IN_FIELD = 1,
        BALL_GOAL_L = 2,
        BALL_GOAL_R = 3,
        BALL_OUT_OF_FIELD = 4,
    };

    // The free-form allowance starts at the server's say_coach_cnt_max.
    GlobalWorldModel();

    GlobalWorldModel(const GlobalWorldModel&) = delete;
    GlobalWorldModel& operator=(const GlobalWorldModel&) = delete;

    // --- fed by the message dispatch, in message order

    // Our side and the integer protocol version, from the init reply.
    void init(SideID our_side, int client_version);
    // The coach's clock when the server accepted it, before any decision
    // sets the time: what the coach prints until then carries it.
    void setTime(const GameTime& current) { M_time = current; }
    void setAudioMemory(std::shared_ptr<AudioMemory> memory);
    // The free-form allowance becomes say_coach_cnt_max.
    void setServerParam();
    // Appends the types our team may take: pt_max copies of each id from 1 to
    // player_types - 1, and of 0 too when the default type counts against
    // pt_max. pt_max is taken as at most MAX_PLAYER, player_types as at most
    // MAX_PLAYER_TYPES, and the list never grows past MAX_AVAILABLE_TYPES.
    void setPlayerParam();
    // An empty name is reported and stored; a side other than LEFT or RIGHT
    // is reported and nothing is stored.
    void setTeamName(SideID side, const std::string& name);
    // A player type change (-1 for an opponent's unknown new type). An illegal
    // side, number or type id is reported and changes nothing. Changes after
    // cycle 0 count as substitutions; the player's record gets a fresh
    // recovery and no card; our own change uses up one available type; an
    // opponent's unknown type restarts its analysis.
    void setPlayerType(SideID side, int unum, int type);
    void setYellowCard(SideID side, int unum);
    void setRedCard(SideID side, int unum);
    // The time of the last "training" referee word; nothing reads it.
    void setTrainingTime(const GameTime& time) { M_training_time = time; }

    // Stores the mode and the time; notes where play-on began; at the end of
    // normal time and each equal period after it adds say_coach_cnt_max to
    // the free-form allowance, once per period however often the mode
    // changes in that cycle.
    void updateGameMode(const GameMode& mode, const GameTime& current);
    // Merges a parsed view once per time: team names, ball and players (a
    // player that stays in view keeps its record), then the player types.
    // A view that does not follow the last one is reported and merged.
    void updateAfterSeeGlobal(const GlobalVisualSensor& sensor, const GameTime& current);
    // Stores the time and updates our players' recovery: reset before the
    // kick-off of each half, otherwise taken from what they said since the
    // previous call (each heard value once, whatever the memory's bound
    // dropped). In a step in which the clock stands still the players' words
    // carry the time of the step before. A value said at or before the cycle
    // of the player's confirmed type change is not taken: it tells of the
    // player who went off.
    void updateJustBeforeDecision(const GameTime& current);
    void incFreeformSendCount() { ++M_freeform_send_count; }
    // Off: the opponents' types are not analysed (an opponent substituted
    // keeps the type -1). On by default.
    void setAnalyzePlayerType(bool on) { M_analyze_player_type = on; }

    // --- queries

    int clientVersion() const { return M_client_version; }
    const std::shared_ptr<AudioMemory>& audioMemory() const { return M_audio_memory; }
    const GameTime& time() const { return M_time; }
    // The time of the last merged view.
    const GameTime& seeTime() const { return M_see_time; }
    const GameTime& trainingTime() const { return M_training_time; }
    SideID ourSide() const { return M_our_side; }
    const std::string& teamNameLeft() const { return M_team_name_left; }
    const std::string& teamNameRight() const { return M_team_name_right; }
    // The left name when our side is LEFT, the right one otherwise.
    const std::string& ourTeamName() const;
    const GameMode& gameMode() const { return M_game_mode; }
    const Vector2D& ballPos() const { return M_ball_pos; }
    const Vector2D& ballVel() const { return M_ball_vel; }
    // Half a unit in the last printed digit of each coordinate of the last
    // view's ball (GlobalVisualSensor::ballPosRounding()).
    Vector2D ballPosRounding() const { return Vector2D(M_ball_digits[0].halfUnit(), M_ball_digits[1].halfUnit()); }
    Vector2D ballVelRounding() const { return Vector2D(M_ball_digits[2].halfUnit(), M_ball_digits[3].halfUnit()); }
    // The digits they come from (GlobalVisualSensor::ballDigits()).
    const std::array<LastDigit, 4>& ballDigits() const { return M_ball_digits; }
    // The players of the last view, in message order.
    const PlayerCont& players() const { return M_players; }
    // The records whose side is LEFT, and all others; they point into players().
    const PlayerPtrCont& playersLeft() const { return M_players_left; }
    const PlayerPtrCont& playersRight() const { return M_players_right; }
    const PlayerTypeAnalyzer& playerTypeAnalyzer() const { return M_player_type_analyzer; }
    // A multiset of the type ids our team may still take.
    const std::vector<int>& availablePlayerTypeId() const { return M_available_player_type_id; }
    int substituteCountLeft() const { return M_substitute_count_left; }
    int substituteCountRight() const { return M_substitute_count_right; }
    // The number of players of each type id, indexed by type id; at most
    // MAX_PLAYER_TYPES entries.
    const std::vector<int>& playerTypeUsedCountLeft() const { return M_player_type_used_count_left; }
    const std::vector<int>& playerTypeUsedCountRight() const { return M_player_type_used_count_right; }
    int lastPlayOnStart() const { return M_last_playon_start; }
    // Negative means unlimited.
    int freeformAllowedCount() const { return M_freeform_allowed_count; }
    int freeformSendCount() const { return M_freeform_send_count; }
    bool analyzePlayerType() const { return M_analyze_player_type; }
    // The opponents' types determined so far, in order, at most
    // MAX_DETERMINED_TYPES of them; and how many more there were.
    const std::vector<DeterminedType>& determinedTypes() const { return M_determined_types; }
    long determinedTypesNotKept() const { return M_determined_types_not_kept; }

    // The record of our (or the other) team with that number, or null. Our
    // team is the left one when our side is LEFT, the right one otherwise.
    const GlobalPlayerObject* teammate(int unum) const;
    const GlobalPlayerObject* opponent(int unum) const;
    // The player closest to `point`, the first of equals; null without players.
    const GlobalPlayerObject* getPlayerNearestTo(const Vector2D& point) const;

    // A NEUTRAL side or a number outside 1 to 11 is reported and answered with
    // -1 or false.
    int playerTypeId(SideID side, int unum) const
    {
        // Asked for every opponent at every decision: the valid case inline.
        if (1 <= unum && unum <= MAX_PLAYER) {
            if (side == LEFT) return M_player_type_id_left[unum - 1];
            if (side == RIGHT) return M_player_type_id_right[unum - 1];
        }
        return invalidPlayerTypeQuery(side, unum);
    }
    bool isYellowCarded(SideID side, int unum) const;
    bool isRedCarded(SideID side, int unum) const;

    // Whether our team may change player `unum` to `type` now; each refusal
    // is reported on the error stream and in the debug log.
    bool canSubstitute(int unum, int type) const;
    // Whether any player is within the kickable area of its type of the ball.
    bool existKickablePlayer() const;
    // Whether a free-form message may be sent now: within the allowance, and
    // during play-on only in the server's send windows.
    bool canSendFreeform() const;
    BallStatus ballStatus() const;

    std::ostream& print(std::ostream& os) const;

private:
    void updatePlayers(const GlobalVisualSensor& sensor);
    void updatePlayerType();
    void updateTeammateStamina();
    // Keeps an opponent's type that the analysis just determined.
    void noteDeterminedType(int unum, int type);

    // Recounts the players of each type of one side.
    void updatePlayerTypeUsedCount(SideID side);
    GlobalPlayerObject* findPlayer(SideID side, int unum);
    // Marks the card on the record in view and in the side's table.
    void setCard(SideID side, int unum, GlobalPlayerObject::Card card);
    // Reports a NEUTRAL side or a number outside 1 to 11 for the query
    // `name` and returns false.
    bool checkQuery(const char* name, SideID side, int unum) const;
    // playerTypeId for a NEUTRAL side or a number outside 1 to 11: reported, -1.
    int invalidPlayerTypeQuery(SideID side, int unum) const;
    // The side's table of type ids or of one card kind, indexed by uniform
    // number minus 1; null for a side other than LEFT and RIGHT.
    int* typeTable(SideID side);
    const int* typeTable(SideID side) const;
    bool* cardTable(SideID side, GlobalPlayerObject::Card card);
    const bool* cardTable(SideID side, GlobalPlayerObject::Card card) const;
    // The player type of the side's table; -1 for a NEUTRAL side or a number
    // outside 1 to 11.
    int typeIdOf(SideID side, int unum) const;
    SideID theirSide() const { return M_our_side == LEFT ? RIGHT : LEFT; }
    SideID ourTableSide() const { return M_our_side == LEFT ? LEFT : RIGHT; }

    int M_client_version;
    std::shared_ptr<AudioMemory> M_audio_memory;
    GameTime M_time;
    GameTime M_see_time;
    SideID M_our_side;
    std::string M_team_name_left;
    std::string M_team_name_right;
    GameMode M_game_mode;
    Vector2D M_ball_pos;
    Vector2D M_ball_vel;
    std::array<LastDigit, 4> M_ball_digits;
    PlayerCont M_players;
    PlayerPtrCont M_players_left;
    PlayerPtrCont M_players_right;
    PlayerTypeAnalyzer M_player_type_analyzer;
    bool M_analyze_player_type;
    std::vector<DeterminedType> M_determined_types;
    long M_determined_types_not_kept;
    std::vector<int> M_available_player_type_id;
    int M_substitute_count_left;
    int M_substitute_count_right;
    int M_player_type_id_left[MAX_PLAYER];
    int M_player_type_id_right[MAX_PLAYER];
    std::vector<int> M_player_type_used_count_left;
    std::vector<int> M_player_type_used_count_right;
    bool M_yellow_card_left[MAX_PLAYER];
    bool M_yellow_card_right[MAX_PLAYER];
    bool M_red_card_left[MAX_PLAYER];
    bool M_red_card_right[MAX_PLAYER];
    int M_last_playon_start;
    int M_freeform_allowed_count;
    int M_freeform_send_count;
    // The cycle whose period end last added to the free-form allowance.
    long M_freeform_granted_cycle;
    GameTime M_training_time;
    // The heard recovery values already taken: the memory's time of them
    // and how many of that time were heard (AudioMemory::recoveryHeardCount).
    GameTime M_recovery_taken_time;
    std::size_t M_recovery_taken_count;
    // The cycle of each of our players' last confirmed type change (-1:
    // none), by uniform number minus 1: a recovery he said at or before it
    // is not taken.
    long M_our_type_change_cycle[MAX_PLAYER];

    // Scratch space of updatePlayers, kept between views.
    PlayerCont M_merged_players;
    std::vector<bool> M_taken;
};

}  // namespace tolmo

#endif
