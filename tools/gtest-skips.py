#!/usr/bin/env python3
"""Names every skipped GoogleTest case, with its reason, from the XML reports
in a folder (GTEST_OUTPUT=xml:<folder>/): a skip is never silent, and one
without a reason fails."""
import pathlib
import sys
import xml.etree.ElementTree as ET

reports = sorted(pathlib.Path(sys.argv[1]).glob("*.xml"))
if not reports:
    # Skips can't be named without the reports: that must not pass for none.
    print(f"No test report in {sys.argv[1]}: the skipped tests cannot be named.")
    sys.exit(1)
skips = []
for report in reports:
    for case in ET.parse(report).iter("testcase"):
        skipped = case.find("skipped")
        if skipped is not None or case.get("result") == "skipped":
            reason = (skipped.get("message", "") if skipped is not None else "").strip()
            # GoogleTest puts the file and line before the reason.
            reason = reason.split("\n", 1)[-1].strip() if "\n" in reason else reason
            skips.append((report.stem, f"{case.get('classname')}.{case.get('name')}", reason))

if skips:
    print(f"Skipped tests ({len(skips)}):")
    for program, name, reason in skips:
        print(f"  {program}: {name}: {reason or 'NO REASON GIVEN'}")
else:
    print("No test was skipped.")
sys.exit(1 if any(not reason for _, _, reason in skips) else 0)
