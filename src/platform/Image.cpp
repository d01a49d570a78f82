/*
 * Clamps an image's alpha and fill to 0..1, non-finite input as 0, and scales the alpha by the
 * surrounding canvas groups.
 */
#include "platform/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/CanvasGroup.h"

namespace heist {

namespace {
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void Image::Alpha(float a) { color_.a = Clamp01(a); }
void Image::FillAmount(float f) { fill_ = Clamp01(f); }

float Image::EffectiveAlpha() const { return color_.a * CanvasGroup::EffectiveAlpha(Object()); }

}  // namespace heist
