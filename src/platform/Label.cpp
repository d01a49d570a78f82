/*
 * Clamps a label's alpha, non-finite input as 0, and scales it by the surrounding canvas groups.
 */
#include "platform/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/CanvasGroup.h"

namespace heist {

void Label::Alpha(float a) { color_.a = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f; }

float Label::EffectiveAlpha() const { return color_.a * CanvasGroup::EffectiveAlpha(Object()); }

}  // namespace heist
