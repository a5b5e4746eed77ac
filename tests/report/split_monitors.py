#!/usr/bin/python3
"""Splits the current X display (2560 x 1024) into two monitors side by side, as the e2e tests'
two-screens desktop has them: LEFT and RIGHT, the primary. The test gives them their scales
(QT_SCREEN_SCALE_FACTORS=LEFT=1;RIGHT=2)."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
import window_manager_e2e as e2e  # noqa: E402

e2e.split_into_monitors(e2e.Screen())
