/*
 * The setters clamp, but SetColor stores its alpha as given, and EffectiveAlpha multiplies
 * whatever value is there.
 */
#include "platform/presentation/Image.h"

#include "platform/presentation/CanvasGroup.h"
#include "platform/core/Math.h"

namespace heist {

void Image::Alpha(float a) { color_.a = Clamp01(a); }
void Image::FillAmount(float f) { fill_ = Clamp01(f); }

float Image::EffectiveAlpha() const { return color_.a * CanvasGroup::EffectiveAlpha(Object()); }

}  // namespace heist
