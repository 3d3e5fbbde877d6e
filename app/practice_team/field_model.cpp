/*
 * Works out from the flags and goals in one view where the player stands and which way its head
 * faces. localize() looks up each seen name with landmarkPosition(), pairs the landmark's place on
 * the field with its place relative to the head, and solves for the direction first, because the
 * position depends on it. seenPoint() applies such an estimate to a single sighting. Nothing is
 * kept between calls.
 */
#include "practice_team/field_model.h"

#include <cmath>
#include <string>

#include "tolmo/geometry/angle_deg.h"

namespace tolmo {
namespace practice {

namespace {

struct Landmark {
    const char* name;
    double x;
    double y;
};

// The server's flags and goals: the field is 105 x 68, the goals 14.02
// wide, the penalty areas 16.5 deep and 40.32 wide, and the outer flags
// stand 5 metres beyond the lines. y grows toward the bottom side (b).
constexpr Landmark LANDMARKS[] = {
    {"g l", -52.5, 0.0}, {"g r", 52.5, 0.0},
    {"f c", 0.0, 0.0}, {"f c t", 0.0, -34.0}, {"f c b", 0.0, 34.0},
    {"f l t", -52.5, -34.0}, {"f l b", -52.5, 34.0}, {"f r t", 52.5, -34.0}, {"f r b", 52.5, 34.0},
    {"f g l t", -52.5, -7.01}, {"f g l b", -52.5, 7.01}, {"f g r t", 52.5, -7.01}, {"f g r b", 52.5, 7.01},
    {"f p l t", -36.0, -20.16}, {"f p l c", -36.0, 0.0}, {"f p l b", -36.0, 20.16},
    {"f p r t", 36.0, -20.16}, {"f p r c", 36.0, 0.0}, {"f p r b", 36.0, 20.16},
    {"f t 0", 0.0, -39.0}, {"f b 0", 0.0, 39.0}, {"f l 0", -57.5, 0.0}, {"f r 0", 57.5, 0.0},
    {"f t l 10", -10.0, -39.0}, {"f t l 20", -20.0, -39.0}, {"f t l 30", -30.0, -39.0},
    {"f t l 40", -40.0, -39.0}, {"f t l 50", -50.0, -39.0},
    {"f t r 10", 10.0, -39.0}, {"f t r 20", 20.0, -39.0}, {"f t r 30", 30.0, -39.0},
    {"f t r 40", 40.0, -39.0}, {"f t r 50", 50.0, -39.0},
    {"f b l 10", -10.0, 39.0}, {"f b l 20", -20.0, 39.0}, {"f b l 30", -30.0, 39.0},
    {"f b l 40", -40.0, 39.0}, {"f b l 50", -50.0, 39.0},
    {"f b r 10", 10.0, 39.0}, {"f b r 20", 20.0, 39.0}, {"f b r 30", 30.0, 39.0},
    {"f b r 40", 40.0, 39.0}, {"f b r 50", 50.0, 39.0},
    {"f l t 10", -57.5, -10.0}, {"f l t 20", -57.5, -20.0}, {"f l t 30", -57.5, -30.0},
    {"f l b 10", -57.5, 10.0}, {"f l b 20", -57.5, 20.0}, {"f l b 30", -57.5, 30.0},
    {"f r t 10", 57.5, -10.0}, {"f r t 20", 57.5, -20.0}, {"f r t 30", 57.5, -30.0},
    {"f r b 10", 57.5, 10.0}, {"f r b 20", 57.5, 20.0}, {"f r b 30", 57.5, 30.0},
};

// A landmark of the view: where it stands (own frame) and where it is seen
// from the head.
struct Sighting {
    Vector2D at;
    Vector2D seen;
};

}  // namespace

bool landmarkPosition(std::string_view name, Vector2D* pos)
{
    // The whole name must match, so "f c" does not stand for "f c t"; on a miss *pos is left
    // alone.
    for (const Landmark& l : LANDMARKS) {
        if (name == l.name) {
            *pos = Vector2D(l.x, l.y);
            return true;
        }
    }
    return false;
}

bool localize(const See& see, bool right_side, double head_guess, bool head_known, SelfEstimate* self)
{
    Sighting sightings[sizeof(LANDMARKS) / sizeof(LANDMARKS[0])];
    std::size_t n = 0;
    for (const SeenObject& object : see.objects) {
        Vector2D at;
        // The count check keeps a view that repeats names from writing past the array.
        if (n < sizeof(LANDMARKS) / sizeof(LANDMARKS[0]) && landmarkPosition(object.name, &at)) {
            // Half a turn negates both coordinates: for the right side "g r" at (52.5, 0) becomes
            // (-52.5, 0).
            sightings[n++] = Sighting{right_side ? -at : at, Vector2D::polar2vector(object.dist, object.dir)};
        }
    }
    if (n == 0 || (n == 1 && !head_known)) {
        return false;
    }

    double head = head_guess;
    if (n >= 2) {
        // The pair seen farthest apart gives the direction best.
        std::size_t a = 0;
        std::size_t b = 1;
        double best = -1.0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                const double d = sightings[i].seen.dist2(sightings[j].seen);
                if (d > best) {
                    best = d;
                    a = i;
                    b = j;
                }
            }
        }
        // The line from a to b has one direction on the field and another relative to the head;
        // the difference is the head's. At 90 degrees on the field and seen at 60, the head faces
        // 30. Swapping the ends in only one of the two would turn the result by 180.
        head = AngleDeg::normalize((sightings[b].at - sightings[a].at).thDeg()
                                   - (sightings[b].seen - sightings[a].seen).thDeg());
    }

    Vector2D sum(0.0, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        // Turned by the head's direction, the sighting is the offset from player to landmark: "g
        // r" at (52.5, 0) seen 10 straight ahead with head 0 gives (42.5, 0).
        sum += sightings[i].at - sightings[i].seen.rotatedVector(head);
    }
    self->pos = sum / static_cast<double>(n);
    self->head = head;
    return true;
}

Vector2D seenPoint(const SelfEstimate& self, double dist, double dir)
{
    // From (10, 0) with head 90, a point 5 away at dir 0 is (10, 5).
    return self.pos + Vector2D::polar2vector(dist, self.head + dir);
}

}  // namespace practice
}  // namespace tolmo
