/*
 * Clamps alpha in its setter and multiplies it by the groups' product on each call.
 */
#include "platform/presentation/Label.h"

#include "platform/presentation/CanvasGroup.h"
#include "platform/core/Math.h"

namespace heist {

void Label::Alpha(float a) { color_.a = Clamp01(a); }

float Label::EffectiveAlpha() const { return color_.a * CanvasGroup::EffectiveAlpha(Object()); }

}  // namespace heist
