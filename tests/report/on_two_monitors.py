#!/usr/bin/python3
"""Runs a command on the current X display split into two monitors side by side, as the e2e
tests' two-screens desktop has them: the left one at 100 %, the right one, the primary, at 200 %
(QT_SCREEN_SCALE_FACTORS).

Usage: on_two_monitors.py COMMAND [ARGUMENTS...]   (the screen 2560 x 1024)
"""
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
import window_manager_e2e as e2e  # noqa: E402

e2e.split_into_monitors(e2e.Screen())
environment = dict(os.environ, QT_SCREEN_SCALE_FACTORS=";".join(
    f"{name}={scale}" for name, _left, _width, _primary, scale in e2e.MONITORS))
os.execvpe(sys.argv[1], sys.argv[1:], environment)
