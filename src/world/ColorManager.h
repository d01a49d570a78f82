#pragma once
// ColorManager: paints the hub's walls with the colour chosen at the end of the previous round.
// The number lives in the settings store under "ColorNumber"; 0 to 6 pick a colour, any other
// number leaves the walls as they are.
#include <utility>

#include "platform/core/Component.h"
#include "platform/presentation/Material.h"

namespace heist {

class ColorManager : public Component {
 public:
  MaterialRef wallsMaterial;  // shared by every wall of the hub
  Color colorBase;            // number 0
  Color color1, color2, color3, color4, color5, color6;

  // The wall colour number; every set writes it to the store for the next load.
  int ColorNumber() const { return _colorNumber; }
  void ColorNumber(int value);

  // Applies the stored number (absent: 0) and writes it back.
  void ChangeColor();
  // Stores a random number 0..9; the walls change at the next ChangeColor.
  void RandomColor();

 protected:
  void OnSceneStart() override { ChangeColor(); }

 private:
  int _colorNumber = 0;
};

}  // namespace heist
