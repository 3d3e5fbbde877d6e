// What changes with the protocol version the coach speaks. Every reader and
// decision that depends on the version asks here, so the thresholds live in
// one place.
#ifndef TOLMO_COMMON_PROTOCOL_VERSION_H
#define TOLMO_COMMON_PROTOCOL_VERSION_H

namespace tolmo {
namespace protocol {

// The global view in the short form: "((b) ...)", "((p "name" 3) ...)".
constexpr bool usesNewViewFormat(double version) { return version >= 7.0; }

// Free-form messages in the "(say (freeform \"...\"))" form.
constexpr bool usesFreeformSay(double version) { return version >= 7.0; }

// server_param, player_param and player_type as "(name value)" pairs.
constexpr bool usesNamedParams(double version) { return version >= 8.0; }

// The global view marks a player who is down after a tackle with the "t"
// flag.
constexpr bool showsTackleFlag(double version) { return version >= 8.0; }

// The global view marks a player who kicked with the "k" flag.
constexpr bool showsKickFlag(double version) { return version >= 13.0; }

// The global view marks a player charged by a foul with the "f" flag.
constexpr bool showsFoulFlag(double version) { return version >= 14.0; }

// The server lets the coach give the goalie the default type.
constexpr bool allowsGoalieDefaultType(double version) { return version >= 14.0; }

}  // namespace protocol
}  // namespace tolmo

#endif
