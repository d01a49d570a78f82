// The interface pass: every canvas's images and labels in draw order, clipped where a placement
// clips its children, then the virtual joystick. One vertex stream and one draw per clip run.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "content/Screens.h"
#include "effects/Feedback.h"
#include "platform/presentation/CanvasGroup.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "render/Font.h"
#include "render/Gl.h"
#include "render/RendererParts.h"
#include "render/TextPlacement.h"

namespace heist {
namespace {

// Shapes the fragment shader knows; sprites by name map onto them.
enum Shape { kRect = 0, kRounded = 1, kDisc = 2, kCoin = 3, kText = 4, kRing = 5, kGlow = 6, kConfetti = 7, kStar = 8, kWedge = 9 };

// Sprite names reach the shader only as these numbers. An empty or unknown name ends as the plain
// rectangle, so a new shape needs an entry here, in the enum and in the fragment shader's
// branches.
Shape ShapeOf(const std::string& sprite) {
  if (sprite.empty()) return kRect;
  if (sprite == "rounded" || sprite == "button" || sprite == "panel") return kRounded;
  if (sprite == "circle" || sprite == "disc" || sprite == "dot") return kDisc;
  if (sprite == "coin") return kCoin;
  if (sprite == "ring") return kRing;
  if (sprite == "glow") return kGlow;
  if (sprite == "confetti") return kConfetti;
  if (sprite == "star") return kStar;
  if (sprite == "wedge") return kWedge;
  return kRect;
}

// Positions arrive in window pixels, origin at the bottom left, and are mapped to clip space: in a
// window 800 wide, x 200 becomes 200 / 800 * 2 - 1 = -0.5. The attribute locations must match
// those set up in the Interface constructor.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aHalf;
uniform vec2 uPixels;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vHalf;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vHalf = aHalf;
  gl_Position = vec4(aPos / uPixels * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vShape: x the shape, y the radial fill (1 or more: whole), z +1 clockwise / -1, w corner radius.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vHalf;
uniform sampler2D uAtlas;
out vec4 fragColor;
float cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
// Signed distance to a five-pointed star of outer radius r, point up.
float star(vec2 p, float r, float inner) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-0.809016994375, -0.587785252292);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = inner * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
void main() {
  int shape = int(vShape.x + 0.5);
  vec4 c = vColor;
  vec2 p = vUv * vHalf;
  float a = 1.0;
  if (shape == 4) {
    a = texture(uAtlas, vUv).r;
  } else if (shape == 1) {
    float r = vShape.w;
    vec2 q = abs(p) - (vHalf - vec2(r));
    a = cover(length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r);
  } else if (shape == 2 || shape == 3 || shape == 5 || shape == 6) {
    float rad = min(vHalf.x, vHalf.y);
    float len = length(p);
    a = cover(len - rad);
    if (shape == 3) {
      float t = len / rad;
      vec3 gold = vec3(1.0, 0.80, 0.16);
      vec3 rim = vec3(0.86, 0.56, 0.06);
      vec3 face = (t > 0.80 || (t > 0.60 && t < 0.68)) ? rim : gold;
      face += vec3(0.25) * clamp(1.0 - length(p / rad - vec2(-0.35, 0.35)) * 2.5, 0.0, 1.0);
      c.rgb *= min(face, vec3(1.0));
    } else if (shape == 5) {
      a *= cover(rad * 0.78 - len);
    } else if (shape == 6) {
      a = pow(clamp(1.0 - len / rad, 0.0, 1.0), 1.6);
    }
  } else if (shape == 8) {
    a = cover(star(p, min(vHalf.x, vHalf.y), 0.45));
  } else if (shape == 9) {
    // A wedge pointing along +x: the apex at the right edge's middle, the base along the left edge.
    vec2 h = vHalf;
    float side = (abs(p.y) * 2.0 * h.x - h.y * (h.x - p.x)) / sqrt(4.0 * h.x * h.x + h.y * h.y);
    a = cover(max(-h.x - p.x, side));
  } else if (shape == 7) {
    vec2 cell = floor(p / 14.0);
    float h = hash(cell);
    vec2 f = fract(p / 14.0) - 0.5;
    a = (h > 0.6 && abs(f.x) < 0.3 && abs(f.y) < 0.15) ? 1.0 : 0.0;
    c.rgb *= 0.55 + 0.45 * vec3(hash(cell + 1.0), hash(cell + 2.0), hash(cell + 3.0));
  }
  if (vShape.y < 1.0) {
    float turn = atan(p.x, p.y) / 6.28318530718;  // from the top, clockwise
    if (turn < 0.0) turn += 1.0;
    if (vShape.z < 0.0) turn = 1.0 - turn;
    if (turn > vShape.y) a = 0.0;
  }
  fragColor = vec4(c.rgb, c.a * a);
}
)";

struct Clip {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Clip&, const Clip&) = default;
};

// Scale as the canvas sees it (the canvas object's own is left out).
Vec2 CanvasScale(const SceneObject& object) {
  Vec2 s{1.0f};
  for (const SceneObject* o = &object; o && !o->GetComponent<Canvas>(); o = o->Parent()) s *= Vec2(o->LocalScale());
  return s;
}

// The turn of an object about the screen's axis, relative to its canvas.
float ScreenAngle(const SceneObject& object) {
  // Turns the x axis by the object's rotation and reads its heading on the screen: a quarter turn
  // about z gives (0, 1), so pi / 2.
  const Vec3 x = object.Rotation() * Vec3{1.0f, 0.0f, 0.0f};
  // An x axis pointing straight into or out of the screen has no heading there, so the object is
  // drawn unturned.
  if (std::fabs(x.x) + std::fabs(x.y) < 1e-6f) return 0.0f;
  return std::atan2(x.y, x.x);
}

// Eight ways around a glyph, for its outline.
constexpr Vec2 kOutlineDirections[] = {{1.0f, 0.0f},      {-1.0f, 0.0f},     {0.0f, 1.0f},       {0.0f, -1.0f},
                                       {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};

// Dark text sits on its own light row or button; light text may sit over anything.
bool NeedsOutline(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.4f; }

}  // namespace

// Records the vertex layout in the vertex array once, so that Draw only has to bind it, and
// uploads the font's atlas. The font is held by reference and must outlive this object. A GL
// context has to be current.
Renderer::Interface::Interface(const Font& f) : font(f), program(kVertex, kFragment) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  // Each attribute starts at the first field of its group and reads on through the floats after
  // it, so the order of fields in Vertex matters: location 3 takes shape, fill, clockwise and
  // corner in that order.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shape)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, halfW)));
  glBindVertexArray(0);

  glGenTextures(1, &atlas);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // one byte a texel
  if (font.Valid())
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, font.Atlas().data());
  // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Renderer::Interface::~Interface() {
  glDeleteTextures(1, &atlas);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
}

// Gives each tagged piece a scale k that makes up for a canvas with few pixels per unit. Calling
// it again in an unchanged window does nothing, because k is compared with the scale already on
// the object.
void ScaleRoundHud(Scene& scene) {
  for (SceneObject* o : scene.FindAllWithTag(kHudScaling.tag)) {
    const RectPlacement* place = o->GetComponent<RectPlacement>();
    const Canvas* canvas = place ? place->GetCanvas() : nullptr;
    if (!canvas) continue;
    const float ppu = canvas->PixelsPerUnit();
    // A canvas at half the wanted pixels per unit asks for 2, cut to `most` if that is less. One
    // with no pixels per unit counts as 1, which avoids dividing by zero.
    const float k = ppu > 0.0f ? std::clamp(kHudScaling.pixelsPerUnit / ppu, 1.0f, kHudScaling.most) : 1.0f;
    // Grown about its anchor, its offset from it too, so the pieces keep their gaps. Kept on the
    // object, not put back after the draw: taps on the pause button hit what is drawn.
    const float was = o->LocalScale().x;
    // Skips pieces already at k, and those at a zero or negative scale, since the offset is
    // divided by the old scale below.
    if (std::fabs(was - k) < 1e-6f || !(was > 0.0f)) continue;
    RectPlacement& movable = *o->GetComponent<RectPlacement>();
    // The stored offset already carries the old scale, so only the ratio is applied: going from 1
    // to 1.5 turns an offset of 20 into 30, and going back to 1 restores 20.
    movable.AnchoredPosition(movable.AnchoredPosition() * (k / was));
    o->SetLocalScale({k, k, 1.0f});
  }
}

// Starts from the fixed share and extends the band down to the lowest active tagged piece. It
// reads the placements as they stand, so lay the interface out for the same pixels first.
float MarkerTopBand(Scene& scene, Vec2 pixels) {
  float band = kMarkerTopBand;
  if (!(pixels.y > 0.0f)) return band;
  for (SceneObject* o : scene.FindAllWithTag(kHudScaling.tag)) {
    const RectPlacement* place = o->GetComponent<RectPlacement>();
    const Canvas* canvas = place ? place->GetCanvas() : nullptr;
    if (!canvas || !o->ActiveInScene()) continue;
    const float bottom = canvas->CanvasToScreen(place->CanvasRect().min).y;
    // Pixels count up from the bottom: a piece whose lower edge is at 500 of 1000 takes the top
    // 0.5, and with a gap of 0.02 the band becomes 0.52.
    band = std::max(band, 1.0f - bottom / pixels.y + 0.02f);
  }
  return std::min(band, 0.9f);
}

bool Renderer::Interface::Valid(std::string& error) const {
  if (!program.Valid()) error = program.Error();
  return error.empty();
}

void LayOutInterface(Scene& scene, Vec2 pixels) {
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) c->Layout(pixels);
  ScaleRoundHud(scene);
}

// Walks the draw list once, appending quads to `vertices` and drawing them whenever the clip
// changes, so later objects land over earlier ones. Depth testing is switched off and stays off
// afterwards; blending and scissoring are off again on return.
void Renderer::Interface::Draw(Scene& scene, Vec2 pixels, const JoystickView& joystick, const TextBeat& beat,
                               DrawStats& stats) {
  LayOutInterface(scene, pixels);

  glUseProgram(program.Id());
  glUniform2f(program.Uniform("uPixels"), pixels.x, pixels.y);
  glUniform1i(program.Uniform("uAtlas"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Colour blends by alpha; the target's alpha stays opaque, so a screenshot is opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  const Clip whole{0, 0, static_cast<int>(pixels.x), static_cast<int>(pixels.y)};
  Clip current = whole;
  vertices.clear();
  // Sends the pending quads as one draw under the current clip. The buffer is refilled from its
  // start for each run and only ever grows; capacity counts vertices, so with room for 600 a run
  // of 606 reallocates to 1200.
  auto flush = [&]() {
    if (vertices.empty()) return;
    if (vertices.size() > capacity) {
      capacity = std::max(vertices.size(), capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
    if (current == whole) {
      glDisable(GL_SCISSOR_TEST);
    } else {
      glEnable(GL_SCISSOR_TEST);
      glScissor(current.x, current.y, current.w, current.h);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    vertices.clear();
  };
  auto setClip = [&](const Clip& clip) {
    if (clip == current) return;
    // The pending quads belong to the old clip, so they are drawn before it changes.
    flush();
    current = clip;
  };

  // A quad: corners in pixels before rotation about `pivot` by `angle`.
  auto quad = [&](Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, float shape, float fill, float clockwise,
                  float corner, Vec2 half, Vec2 pivot, float angle) {
    // The pivot need not be the quad's centre: the glyphs of a label share one, so the line turns
    // as a whole instead of letter by letter.
    const float cs = std::cos(angle), sn = std::sin(angle);
    auto place = [&](Vec2 p) {
      const Vec2 d = p - pivot;
      return angle == 0.0f ? p : pivot + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    };
    const Vec2 p[4] = {place(min), place({max.x, min.y}), place(max), place({min.x, max.y})};
    const Vec2 t[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
      vertices.push_back({p[i].x, p[i].y, t[i].x, t[i].y, color.r, color.g, color.b, color.a, shape, fill, clockwise,
                          corner, half.x, half.y});
  };

  for (SceneObject* object : InterfaceDrawList(scene)) {
    const Canvas* canvas = object->GetComponentInParent<Canvas>();
    if (!canvas) continue;
    // Clipping: the intersection of every clipping placement above.
    std::optional<Rect> clipRect;
    // Starts at the parent, because a placement clips what is under it and not itself. The
    // canvas's own object is still checked before the walk stops.
    for (const SceneObject* a = object->Parent(); a; a = a->Parent()) {
      const RectPlacement* r = a->GetComponent<RectPlacement>();
      if (r && r->clipChildren) {
        const Rect cr = r->CanvasRect();
        clipRect = clipRect ? Rect{glm::max(clipRect->min, cr.min), glm::min(clipRect->max, cr.max)} : cr;
      }
      if (a == &canvas->Object()) break;
    }
    Clip clip = whole;
    if (clipRect) {
      const Vec2 lo = canvas->CanvasToScreen(clipRect->min), hi = canvas->CanvasToScreen(clipRect->max);
      // Clips that do not overlap leave a max below the min; the size is then held at 0 and the
      // object skipped, as glScissor rejects negative sizes.
      clip = {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
              std::max(0, static_cast<int>(std::ceil(hi.x - lo.x))), std::max(0, static_cast<int>(std::ceil(hi.y - lo.y)))};
      if (clip.w == 0 || clip.h == 0) continue;
    }
    setClip(clip);

    const Vec2 pivot = canvas->CanvasToScreen(canvas->ToCanvas(object->Position()));
    const float angle = ScreenAngle(*object);
    const float ppu = canvas->PixelsPerUnit();

    // The image goes before the label, so an object with both shows its text on top.
    if (const Image* image = object->GetComponent<Image>(); image && image->Enabled()) {
      Color color = image->GetColor();
      color.a = image->EffectiveAlpha();
      Rect rect;
      if (const RectPlacement* r = object->GetComponent<RectPlacement>()) {
        rect = r->CanvasRect();
      } else {
        // Without a placement the object counts as a square one unit wide, stretched by its scale.
        // The absolute value keeps a mirrored scale from turning the rect inside out, which the
        // empty test below would drop.
        const Vec2 c = canvas->ToCanvas(object->Position()), half = glm::abs(CanvasScale(*object)) * 0.5f;
        rect = {c - half, c + half};
      }
      Vec2 lo = canvas->CanvasToScreen(rect.min), hi = canvas->CanvasToScreen(rect.max);
      // Taken before a fill trims the quad: the shader multiplies uv by this half size, so a
      // partly filled bar is cut from its full shape rather than squeezed.
      const Vec2 half = (hi - lo) * 0.5f;
      Vec2 uvLo{-1.0f}, uvHi{1.0f};
      float radial = 2.0f;
      if (image->type == ImageType::Filled) {
        const float f = image->FillAmount();
        if (image->fillMethod == FillMethod::Horizontal) {
          // At 0.25, a bar 200 pixels wide keeps its left 50 and its u runs from -1 to -0.5. A
          // nonzero origin keeps the right-hand end instead.
          if (image->fillOrigin == 0) { hi.x = lo.x + (hi.x - lo.x) * f; uvHi.x = -1.0f + 2.0f * f; }
          else { lo.x = hi.x - (hi.x - lo.x) * f; uvLo.x = 1.0f - 2.0f * f; }
        } else if (image->fillMethod == FillMethod::Vertical) {
          if (image->fillOrigin == 0) { hi.y = lo.y + (hi.y - lo.y) * f; uvHi.y = -1.0f + 2.0f * f; }
          else { lo.y = hi.y - (hi.y - lo.y) * f; uvLo.y = 1.0f - 2.0f * f; }
        } else {
          radial = f;
        }
      }
      const Shape shape = ShapeOf(image->sprite);
      // A linear fill of 0 closes the rect to nothing and a radial one leaves `radial` at 0, so
      // both are dropped here without adding a vertex.
      const bool empty = color.a <= 0.0f || hi.x <= lo.x || hi.y <= lo.y || radial <= 0.0f;
      if (!empty) {
        // A quarter of the shorter side, capped at 0.12 canvas units: at 100 pixels per unit a 200
        // by 40 panel gets 10, a 200 by 200 one gets 12.
        const float corner = std::min(std::min(half.x, half.y) * 0.5f, 0.12f * ppu);
        quad(lo, hi, uvLo, uvHi, color, static_cast<float>(shape), radial, image->fillClockwise ? 1.0f : -1.0f, corner,
             half, pivot, angle);
        ++stats.widgets;
      }
    }
    if (const Label* label = object->GetComponent<Label>(); label && label->Enabled() && !label->Text().empty()) {
      const bool beating = label == beat.label;
      Color color = label->GetColor();
      if (beating) color = Mix(color, Color{beat.toward.r, beat.toward.g, beat.toward.b, color.a}, beat.amount);
      color.a = label->EffectiveAlpha();
      // LabelHeight answers in canvas units and ppu turns that into pixels. The beat multiplies
      // the height after it was fitted, so it is not shrunk away again.
      const float height = LabelHeight(*label, font) * ppu * (beating ? beat.scale : 1.0f);
      if (color.a > 0.0f && height >= 1.0f) {
        const Vec2 pen = PlaceText(font, label->Text(), label->Alignment(), pivot, height).pen;
        const std::vector<GlyphQuad> glyphs = font.Layout(label->Text(), height);
        // Light text lies over the mall's pale floors and walls as often as over a panel: a dark
        // outline keeps it readable on all of them. The whole line's outline goes first, so it
        // never covers a neighbouring letter.
        if (NeedsOutline(color)) {
          // A height of 30 gives 1.8 pixels; the limits hold small text's outline at 1 and large
          // text's at 4. The outline costs eight extra quads for each glyph.
          const float r = std::clamp(height * 0.06f, 1.0f, 4.0f);
          const Color edge{0.04f, 0.05f, 0.1f, color.a * 0.85f};
          for (const Vec2 d : kOutlineDirections)
            for (const GlyphQuad& g : glyphs)
              quad(pen + g.min + d * r, pen + g.max + d * r, g.uvMin, g.uvMax, edge, static_cast<float>(kText), 2.0f,
                   1.0f, 0.0f, Vec2{1.0f}, pivot, angle);
        }
        for (const GlyphQuad& g : glyphs)
          quad(pen + g.min, pen + g.max, g.uvMin, g.uvMax, color, static_cast<float>(kText), 2.0f, 1.0f, 0.0f,
               Vec2{1.0f}, pivot, angle);
        ++stats.widgets;
      }
    }
  }

  // Keeps the joystick from being cut by the last object's clip.
  setClip(whole);
  if (joystick.shown && joystick.radius > 0.0f) {
    // The fixed image's look (scene data), at the live size: a dark disc under a white rim.
    const float r = joystick.radius, k = r * 0.42f;
    quad(joystick.base - Vec2{r}, joystick.base + Vec2{r}, Vec2{-1.0f}, Vec2{1.0f}, {0.08f, 0.09f, 0.16f, 0.3f}, kDisc, 2.0f,
         1.0f, 0.0f, Vec2{r}, joystick.base, 0.0f);
    // The shader's ring covers the outer 22% of the radius: at a radius of 100 the rim runs from
    // 78 to 100 pixels, around a knob of 42.
    quad(joystick.base - Vec2{r}, joystick.base + Vec2{r}, Vec2{-1.0f}, Vec2{1.0f}, {1.0f, 1.0f, 1.0f, 0.7f}, kRing, 2.0f,
         1.0f, 0.0f, Vec2{r}, joystick.base, 0.0f);
    quad(joystick.knob - Vec2{k}, joystick.knob + Vec2{k}, Vec2{-1.0f}, Vec2{1.0f}, {1.0f, 1.0f, 1.0f, 0.75f}, kDisc, 2.0f,
         1.0f, 0.0f, Vec2{k}, joystick.knob, 0.0f);
  }
  // Draws what is still pending; without it the last run, joystick included, would not appear.
  flush();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace heist
