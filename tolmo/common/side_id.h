#ifndef TOLMO_COMMON_SIDE_ID_H
#define TOLMO_COMMON_SIDE_ID_H

namespace tolmo {

enum SideID : int {
    LEFT = 1,
    NEUTRAL = 0,
    RIGHT = -1,
};

// RIGHT for LEFT, LEFT for anything else.
inline SideID opponentSide(SideID our) { return our == LEFT ? RIGHT : LEFT; }

}  // namespace tolmo

#endif
