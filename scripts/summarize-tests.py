"""Adds up the GoogleTest XML reports of both configurations into one summary."""
import glob
import os
import sys
import xml.etree.ElementTree as ET

labels = {"native": "native", "windows": "wine", "windows-clang": "wine, clang build"}
total_passed = total_failed = total_skipped = 0
for folder in sys.argv[1:]:
    label = labels.get(os.path.basename(os.path.dirname(folder.rstrip("/"))), folder)
    passed = failed = skipped = 0
    for report in sorted(glob.glob(os.path.join(folder, "*.xml"))):
        for case in ET.parse(report).getroot().iter("testcase"):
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
sys.exit(1 if total_failed or total_passed == 0 else 0)
