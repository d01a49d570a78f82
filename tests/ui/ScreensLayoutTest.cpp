// The screens as laid out: every widget on the canvas in portrait and landscape windows, type
// large enough to read on a phone, buttons large enough to tap.
#include <gtest/gtest.h>

#include <string>

#include "platform/presentation/Button.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "support/ScreensFixture.h"

namespace heist::test {
namespace {

using ScreensLayout = ScreensFixture;

TEST_F(ScreensLayout, EveryWidgetFitsTheCanvasInPortraitAndLandscape) {
  Load();
  Canvas& canvas = *ui().canvas;
  const struct {
    const char* name;
    Vec2 pixels;
  } windows[] = {{"phone portrait", {1080.0f, 1920.0f}}, {"phone landscape", {1920.0f, 1080.0f}},
                 {"desktop", {1280.0f, 720.0f}}, {"tall phone", {1080.0f, 2400.0f}}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    canvas.Layout(w.pixels);
    const Rect area = canvas.CanvasRect();
    for (RectPlacement* r : canvas.Object().GetComponentsInChildren<RectPlacement>(true)) {
      const Rect box = r->CanvasRect();
      const std::string who = r->Object().Name() + " under " +
                              (r->Object().Parent() ? r->Object().Parent()->Name() : std::string("-"));
      EXPECT_GE(box.min.x, area.min.x - 1e-3f) << who;
      EXPECT_GE(box.min.y, area.min.y - 1e-3f) << who;
      EXPECT_LE(box.max.x, area.max.x + 1e-3f) << who;
      EXPECT_LE(box.max.y, area.max.y + 1e-3f) << who;
    }
  }
}

TEST_F(ScreensLayout, TextIsReadableAndButtonsAreTappable) {
  Load();
  Canvas& canvas = *ui().canvas;
  // 0.25 units is 50 pixels on a 1080 by 1920 phone.
  for (Label* l : canvas.Object().GetComponentsInChildren<Label>(true)) EXPECT_GE(l->FontSize(), 0.25f) << l->Object().Name();
  int buttons = 0, icons = 0;
  for (Button* b : canvas.Object().GetComponentsInChildren<Button>(true)) {
    const Vec2 size = b->GetComponent<RectPlacement>()->Size();
    if (!b->Object().GetComponentInChildren<Label>(true)) {
      // An icon (the pause button, the settings gear): at least 0.8 units square, 58 points on
      // the narrowest phone, above the 44-point touch target of the platforms' guidelines.
      EXPECT_GE(size.x, 0.8f) << b->Object().Name();
      EXPECT_GE(size.y, 0.8f) << b->Object().Name();
      ++icons;
      continue;
    }
    EXPECT_GE(size.y, 0.5f) << b->Object().Name();
    EXPECT_GE(size.x, 2.0f) << b->Object().Name();
    ++buttons;
  }
  EXPECT_GE(buttons, 1);
  EXPECT_GE(icons, 1);
}

}  // namespace
}  // namespace heist::test
