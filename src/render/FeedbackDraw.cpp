// The feedback drawn over the interface: what each character carries over its head, numbers
// rising from characters, markers at the screen's edge for the leader and for rivals close by,
// and the banner of the level's last items. One vertex stream, one draw, in the interface's shader.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/Feedback.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "render/Font.h"
#include "render/Gl.h"
#include "render/RendererParts.h"

namespace heist {
namespace {

// The interface shader's shapes used here.
constexpr float kRounded = 1, kText = 4, kStar = 8, kWedge = 9;
constexpr float kLoadLift = 2.55f;  // metres over a character's feet: above the head and the crown
const char* const kMinus = "\u2212";  // the font has ASCII only: the minus is drawn as a bar

struct Projected {
  Vec2 at;      // pixels, origin bottom-left
  bool ahead;   // in front of the eye
};

Projected Project(const Mat4& vp, Vec3 world, Vec2 pixels) {
  const glm::vec4 clip = vp * glm::vec4(world, 1.0f);
  const float w = std::fabs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  const Vec2 ndc = Vec2(clip) / w;
  return {Vec2{(ndc.x * 0.5f + 0.5f) * pixels.x, (ndc.y * 0.5f + 0.5f) * pixels.y}, clip.w > 0.0f};
}

}  // namespace

MarkerSpot EdgeMarkerSpot(Vec2 projected, bool ahead, Vec2 pixels, float margin, float topBand) {
  const Vec2 centre = pixels * 0.5f;
  Vec2 d = projected - centre;
  if (!ahead) d = -d;
  if (!(glm::length(d) > 1e-3f) || !std::isfinite(d.x) || !std::isfinite(d.y)) d = {0.0f, -1.0f};
  const Vec2 lo{margin, margin}, hi{pixels.x - margin, pixels.y - margin};
  auto reach = [](float from, float dir, float low, float high) {
    if (std::fabs(dir) < 1e-6f) return 1e9f;
    return ((dir > 0.0f ? high : low) - from) / dir;
  };
  const float k = std::max(0.0f, std::min(reach(centre.x, d.x, lo.x, hi.x), reach(centre.y, d.y, lo.y, hi.y)));
  Vec2 at = centre + d * k;
  const float bandBottom = pixels.y * (1.0f - topBand);
  if (at.y > bandBottom) {
    // Up there are the timer, the wallet and the board: the nearer side edge, just below them.
    at = {d.x < 0.0f ? lo.x : hi.x, std::min(at.y, bandBottom)};
  }
  return {at, glm::normalize(d)};
}

void Renderer::Interface::DrawFeedback(Scene& scene, Vec2 pixels, const Mat4& vp, const Feedback& feedback,
                                       DrawStats& stats) {
  vertices.clear();
  LayOutInterface(scene, pixels);  // the markers keep below the round's pieces as they are drawn
  const float unit = std::min(pixels.x, pixels.y);  // sizes follow the short side

  auto quad = [&](Vec2 centre, Vec2 half, Color c, float shape, float corner = 0.0f, float angle = 0.0f) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) {
      const Vec2 d = corners[i] * half;
      p[i] = centre + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    for (int i : {0, 1, 2, 0, 2, 3})
      vertices.push_back({p[i].x, p[i].y, corners[i].x, corners[i].y, c.r, c.g, c.b, c.a, shape, 2.0f, 1.0f, corner,
                          half.x, half.y});
  };
  // A line of text centred on a point, over a dark outline so it reads on any floor.
  auto text = [&](std::string line, Vec2 centre, float height, Color c) {
    bool minus = false;
    if (line.rfind(kMinus, 0) == 0) {
      minus = true;
      line = line.substr(std::string(kMinus).size());
    }
    const float bar = minus ? height * 0.5f : 0.0f, gap = minus ? height * 0.08f : 0.0f;
    const float width = font.Width(line, height) + bar + gap;
    const Vec2 pen{centre.x - width * 0.5f + bar + gap, centre.y - font.BaselineBelowCentre(height)};
    const Color dark{0.08f, 0.06f, 0.12f, c.a * 0.85f};
    const float o = std::max(1.0f, height * 0.06f);
    for (int pass = 0; pass < 2; ++pass) {
      const Color ink = pass == 0 ? dark : c;
      const Vec2 offsets[] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {o, -o}};
      const int copies = pass == 0 ? 5 : 1;
      for (int k = 0; k < copies; ++k) {
        const Vec2 shift = pass == 0 ? offsets[k] : Vec2{0.0f};
        if (minus) {
          const float grow = pass == 0 ? o : 0.0f;
          quad(Vec2{centre.x - width * 0.5f + bar * 0.5f, centre.y} + shift, Vec2{bar * 0.5f + grow, height * 0.06f + grow},
               ink, kRounded, height * 0.03f);
        }
        for (const GlyphQuad& g : font.Layout(line, height)) {
          const Vec2 lo = pen + g.min + shift, hi = pen + g.max + shift;
          const Vec2 t[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
          const Vec2 q[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
          for (int i : {0, 1, 2, 0, 2, 3})
            vertices.push_back({q[i].x, q[i].y, t[i].x, t[i].y, ink.r, ink.g, ink.b, ink.a, kText, 2.0f, 1.0f, 0.0f, 1.0f, 1.0f});
        }
      }
    }
    ++stats.widgets;
  };

  // What everyone carries, over their heads: the player's own count larger. The numbers rising
  // from characters keep clear of these.
  struct Placed {
    std::string text;
    Color color;
    Vec2 at;
    float height, width, alpha;
  };
  std::vector<Placed> placed;
  for (const Load& load : feedback.Loads(scene)) {
    const Projected at = Project(vp, load.who->Position() + Vec3{0.0f, kLoadLift, 0.0f}, pixels);
    if (!at.ahead) continue;
    const float height = unit * (load.player ? 0.058f : 0.04f);
    const std::string count = std::to_string(load.points);
    const float width = font.Width(count, height) + height * 0.7f;
    quad(at.at, Vec2{width * 0.5f, height * 0.62f}, Color{0.08f, 0.06f, 0.12f, 0.55f}, kRounded, height * 0.3f);
    text(count, at.at, height, load.color);
    placed.push_back({count, load.color, at.at, height, width, 1.0f});
  }
  const std::size_t loads = placed.size();

  // Numbers rising from the characters they happened to. Losses are placed first, where they
  // happened; any other number that would cover one already placed moves up above it.
  const double now = feedback.Now();
  for (int pass = 0; pass < 2; ++pass)
    for (const Popup& p : feedback.Popups()) {
      if (p.loss != (pass == 0)) continue;
      const SceneObject* who = Feedback::CharacterNamed(scene, p.who);
      if (!who) continue;
      const float u = static_cast<float>(std::clamp((now - p.born) / Feedback::kPopupSeconds, 0.0, 1.0));
      // Losses sit low and big over the loser, gains rise above; a second number stacks higher.
      const float lift = p.loss ? 2.3f + 0.5f * u : 2.6f + 1.2f * u + 0.55f * static_cast<float>(p.slot);
      const Projected at = Project(vp, who->Position() + Vec3{0.0f, lift, 0.0f}, pixels);
      if (!at.ahead) continue;
      const float pop = 1.0f + 0.6f * std::max(0.0f, 1.0f - u * 7.0f);  // born big, settles at once
      const float height = unit * (p.loss ? 0.085f : 0.055f) * pop;
      const float alpha = u < 0.6f ? 1.0f : 1.0f - (u - 0.6f) / 0.4f;
      Placed mine{p.text, p.color, at.at, height, font.Width(p.text, height) + height * 0.5f, alpha};
      for (int tries = 0; tries < 4; ++tries) {
        bool moved = false;
        for (const Placed& other : placed) {
          const bool overlap = std::fabs(other.at.x - mine.at.x) * 2.0f < other.width + mine.width &&
                               std::fabs(other.at.y - mine.at.y) * 2.0f < (other.height + mine.height) * 0.8f;
          if (!overlap) continue;
          mine.at.y = other.at.y + (other.height + mine.height) * 0.45f;
          moved = true;
        }
        if (!moved) break;
      }
      placed.push_back(mine);
    }
  for (std::size_t i = loads; i < placed.size(); ++i)
    text(placed[i].text, placed[i].at, placed[i].height, placed[i].color.WithAlpha(placed[i].alpha));

  // Markers at the screen's edge for whoever matters and is off screen: a wedge in the
  // character's colour pointing the way, the leader's with a gold star behind it. Never a disc:
  // round and gold is what items look like.
  const float margin = unit * 0.06f, size = unit * 0.045f;
  const Color outline{0.08f, 0.06f, 0.12f, 0.85f};
  const float band = MarkerTopBand(scene, pixels);
  for (const MarkerTarget& m : feedback.MarkerTargets(scene)) {
    const Projected at = Project(vp, m.who->Position() + Vec3{0.0f, 1.0f, 0.0f}, pixels);
    const bool inside = at.ahead && at.at.x >= 0 && at.at.x <= pixels.x && at.at.y >= 0 && at.at.y <= pixels.y;
    if (inside) continue;
    const MarkerSpot spot = EdgeMarkerSpot(at.at, at.ahead, pixels, margin, band);
    const float angle = std::atan2(spot.direction.y, spot.direction.x);
    const Vec2 back = spot.at - spot.direction * size * 1.2f;
    if (m.leader) {
      quad(back, Vec2{size * 0.95f}, outline, kStar);
      quad(back, Vec2{size * 0.78f}, Color{1.0f, 0.86f, 0.15f, 1.0f}, kStar);
    }
    quad(spot.at, Vec2{size * 0.95f, size * 0.8f}, outline, kWedge, 0.0f, angle);
    quad(spot.at + spot.direction * size * 0.05f, Vec2{size * 0.72f, size * 0.56f}, m.color, kWedge, 0.0f, angle);
    ++stats.widgets;
  }

  // The level's last items.
  if (const auto banner = feedback.Banner()) {
    const float u = feedback.BannerAge();
    const float grow = u < 0.08f ? 0.6f + 0.4f * u / 0.08f : 1.0f;
    const float alpha = u > 0.8f ? (1.0f - u) / 0.2f : 1.0f;
    const float height = unit * 0.075f * grow;
    const Vec2 centre{pixels.x * 0.5f, pixels.y * 0.7f};
    const float width = font.Width(*banner, height) + height * 1.2f;
    quad(centre, Vec2{width * 0.5f, height * 0.85f}, Color{0.12f, 0.08f, 0.2f, 0.72f * alpha}, kRounded, height * 0.4f);
    text(*banner, centre, height, Color{1.0f, 0.86f, 0.2f, alpha});
  }

  if (vertices.empty()) return;
  glUseProgram(program.Id());
  glUniform2f(program.Uniform("uPixels"), pixels.x, pixels.y);
  glUniform1i(program.Uniform("uAtlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (vertices.size() > capacity) {
    capacity = std::max(vertices.size(), capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++stats.drawCalls;
  vertices.clear();
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace heist
