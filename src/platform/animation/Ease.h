#pragma once
// Eases: the standard Penner curves by the names the game and its level data use ("Linear",
// "InBack", "OutBack", "InCubic", ...). Evaluate maps the linear progress t in [0, 1] to the eased
// progress; every ease gives 0 at t = 0 and 1 at t = 1, the Back, Elastic curves leave [0, 1] on
// the way (InBack dips below 0 first, OutBack overshoots 1 before it settles).
#include <string_view>

namespace heist {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// The ease a tween gets when it names none (as DOTween's default).
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Back overshoot and elastic period, the customary defaults.
inline constexpr float kBackOvershoot = 1.70158f;

// The eased progress for t; t is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);
// The ease of a name, exactly as spelled ("OutBack"); an unknown name throws OutOfRange("ease").
Ease EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace heist
