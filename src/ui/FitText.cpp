/*
 * Shrinks a label's type to its box's width, when the object has both.
 */
#include "ui/FitText.h"

#include "platform/core/SceneObject.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "ui/FitTextToBox.h"

namespace heist {

void FitText::OnCreated() {
  if (size <= 0.0f)
    if (const Label* label = Object().GetComponent<Label>()) size = label->FontSize();
  Fit();
}

void FitText::Fit() {
  Label* label = Object().GetComponent<Label>();
  const RectPlacement* box = Object().GetComponent<RectPlacement>();
  if (!label || !box) return;
  // Scaled from size, not from the current font size, so text can grow back: size 40, 200 wide, in
  // a box of 100 gives 20.
  label->FontSize(FitTextToBox(label->Text(), size, box->Size().x));
}

}  // namespace heist
