#!/usr/bin/python3
"""Fails when a translation file holds a message not translated yet, or one whose text is gone.

lupdate adds each new text as "unfinished"; lrelease would leave it in English.
Usage: translations_finished.py FILE.ts...
"""

import sys
import xml.etree.ElementTree as ET


def problems(path):
    for context in ET.parse(path).getroot().iter("context"):
        scope = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            forms = translation.findall("numerusform") if translation is not None else []
            text = "".join(f.text or "" for f in forms) if forms else (translation.text or "")
            if kind in ("unfinished", "vanished", "obsolete", "missing") or not text.strip():
                yield "%s: %s: %s: %r" % (path, scope, kind or "empty", source)


def main(paths):
    found = [p for path in paths for p in problems(path)]
    for line in found:
        print(line)
    print("%d files checked, %d messages unfinished" % (len(paths), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
