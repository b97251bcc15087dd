"""Adds up the GoogleTest XML reports of both configurations into one summary.

Each report is one ctest entry. An entry that ran no case at all (its filter
matches no test, say) fails the summary, named, as a failed case does."""
import glob
import os
import sys
import xml.etree.ElementTree as ET

labels = {"native": "native", "windows": "wine", "windows-clang": "wine, clang build"}
total_passed = total_failed = total_skipped = 0
empty_entries = []
for folder in sys.argv[1:]:
    label = labels.get(os.path.basename(os.path.dirname(folder.rstrip("/"))), folder)
    passed = failed = skipped = 0
    for report in sorted(glob.glob(os.path.join(folder, "*.xml"))):
        cases = list(ET.parse(report).getroot().iter("testcase"))
        if not cases:
            entry = os.path.splitext(os.path.basename(report))[0]
            print(f"{label}: entry {entry} ran no cases")
            empty_entries.append(f"{label} {entry}")
        for case in cases:
            if case.find("failure") is not None or case.find("error") is not None:
                failed += 1
            elif case.find("skipped") is not None or case.get("result") == "skipped":
                skipped += 1
            else:
                passed += 1
    print(f"{label}: {passed} passed, {failed} failed, {skipped} skipped")
    total_passed += passed
    total_failed += failed
    total_skipped += skipped
print(f"{total_passed} passed, {total_failed} failed, {total_skipped} skipped")
if empty_entries:
    print("entries with no cases: " + ", ".join(empty_entries))
sys.exit(1 if total_failed or total_passed == 0 or empty_entries else 0)
