/*
 * Defines the shared INVALIDATED vector, whose x makes isValid() false.
 */
#include "tolmo/geometry/vector_2d.h"

namespace tolmo {

const Vector2D Vector2D::INVALIDATED(Vector2D::ERROR_VALUE, Vector2D::ERROR_VALUE);

}  // namespace tolmo
