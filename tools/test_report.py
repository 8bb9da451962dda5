#!/usr/bin/env python3
"""Lists the tests of GoogleTest result files by name, with their outcome, and the totals.

  test_report.py FOLDER   every *.xml in it (written with --gtest_output=xml:...)
Exit code 1 when a test failed or no result was found.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    files = sorted(Path(argv[1]).glob("*.xml"))
    counts = {"ok": 0, "FAIL": 0, "skip": 0}
    lines = []
    for path in files:
        for case in ET.parse(path).getroot().iter("testcase"):
            name = f"{case.get('classname')}.{case.get('name')}"
            if case.find("failure") is not None:
                outcome = "FAIL"
            elif case.get("result") == "skipped" or case.find("skipped") is not None:
                outcome = "skip"
            else:
                outcome = "ok"
            counts[outcome] += 1
            lines.append((name, outcome))
    for name, outcome in sorted(lines):
        print(f"{outcome:4} {name}")
    print(f"{counts['ok']} passed, {counts['FAIL']} failed, {counts['skip']} skipped, from {len(files)} result files")
    return 1 if counts["FAIL"] or not lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
