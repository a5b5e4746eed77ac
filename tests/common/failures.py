"""The end of a test script that collects its failures instead of stopping at the first."""
import sys


def report(failures):
    """Prints the failures and exits non-zero if there are any."""
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("passed")
