// Where a stand-in player is, from the flags in its view. The field is seen
// in the team's own frame: x grows toward the goal it attacks, which for the
// right side is the server's field turned half a circle; the `move` command
// takes the same frame.
#ifndef TOLMO_PRACTICE_TEAM_FIELD_MODEL_H
#define TOLMO_PRACTICE_TEAM_FIELD_MODEL_H

#include <string_view>

#include "practice_team/server_message.h"
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {
namespace practice {

// The server's position of a flag or goal by its name in a view ("f c t",
// "g r", "f r b 20"). False for any other name.
[[nodiscard]] bool landmarkPosition(std::string_view name, Vector2D* pos);

// A player's place and the direction its head faces, in the own frame.
struct SelfEstimate {
    Vector2D pos;
    double head = 0.0;  // degrees
};

// The estimate from the view's landmarks: the direction from the two
// landmarks farthest apart, then the position averaged over all of them.
// With one landmark only, `head_guess` stands for the direction. False
// without any landmark (nothing written). `right_side` turns the field.
[[nodiscard]] bool localize(const See& see, bool right_side, double head_guess, bool head_known,
                            SelfEstimate* self);

// The point seen at `dist` and `dir` (relative to the head) from `self`.
Vector2D seenPoint(const SelfEstimate& self, double dist, double dir);

}  // namespace practice
}  // namespace tolmo

#endif
