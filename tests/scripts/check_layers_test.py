#!/usr/bin/python3
"""The layer check on a small tree laid out with the checkout's own cmake/Layers.cmake."""
import importlib.util
import os
import shutil
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
module_spec = importlib.util.spec_from_file_location("check_layers", ROOT / "scripts" / "check-layers.py")
check_layers = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(check_layers)

# (the including file under src/, what it includes, whether the check lets it through)
CASES = [
    ("flow/GameManager.cpp", "ui/UIManager.h", True),                   # within the game, both ways
    ("ui/UIManager.cpp", "flow/GameManager.h", True),
    ("flow/GameManager.cpp", "platform/core/Scene.h", True),            # down two layers
    ("content/Level.cpp", "sound/SoundListener.h", True),               # content wires the listeners
    ("content/Level.cpp", "effects/Feedback.h", True),
    ("app/HeadlessRunner.cpp", "render/Renderer.h", True),
    ("render/Renderer.cpp", "effects/Feedback.h", True),
    ("platform/navigation/NavAgent.cpp", "platform/core/Handle.h", True),   # through physics
    ("platform/input/InputAxes.cpp", "platform/presentation/Canvas.h", True),
    ("flow/GameManager.cpp", "Local.h", True),                          # beside the file
    ("flow/GameManager.cpp", "content/Level.h", False),                 # up
    ("flow/GameManager.cpp", "sound/SoundListener.h", False),
    ("sound/SoundListener.cpp", "effects/Feedback.h", False),           # listeners side by side
    ("effects/Feedback.cpp", "content/Characters.h", False),
    ("render/Renderer.cpp", "content/Screens.h", True),  # the view's framing is scene data
    ("render/Renderer.cpp", "app/GameSession.h", False),
    ("content/Level.cpp", "render/Renderer.h", False),
    ("platform/core/Engine.cpp", "flow/GameManager.h", False),
    ("platform/core/Engine.cpp", "platform/services/SettingsStore.h", False),  # platform's own order
    ("platform/physics/PhysicsWorld.cpp", "platform/navigation/NavSurface.h", False),
    ("platform/audio/AudioService.cpp", "platform/presentation/Label.h", False),
    ("platform/navigation/NavAgent.cpp", "platform/presentation/Label.h", False),
    ("flow/GameManager.cpp", "../content/Level.h", False),              # relative, still up
    ("flow/GameManager.cpp", "tools/Helper.h", False),                  # a folder in no layer
]


class CheckLayers(unittest.TestCase):
    def tree(self, files):
        d = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, d)
        (d / "cmake").mkdir()
        shutil.copy(ROOT / "cmake" / "Layers.cmake", d / "cmake")
        for name, text in files.items():
            (d / "src" / name).parent.mkdir(parents=True, exist_ok=True)
            (d / "src" / name).write_text(text)
        return d

    def test_each_include_against_the_layers(self):
        for source, include, allowed in CASES:
            with self.subTest(source=source, include=include):
                d = self.tree({source: f'#include <vector>\n\n#include "{include}"\n'})
                problems = check_layers.check(d)
                if allowed:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(f"{source}:3: includes {include}", problems[0])

    def test_a_folder_outside_every_layer_is_refused(self):
        problems = check_layers.check(self.tree({"tools/Helper.cpp": "", "platform/Loose.h": ""}))
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("src/tools is in no layer", problems[1])
        self.assertIn("src/platform is in no platform part", problems[0])


if __name__ == "__main__":
    unittest.main()
