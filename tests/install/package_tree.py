"""What the package tests share: running a tool, and the Debian package that the reproducibility
test built, unpacked into a temporary tree as dpkg would install it."""
import contextlib
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "common"))
from failures import report  # noqa: E402,F401 (the package tests take it from here)


def run(*command, check=True, timeout=120, **kwargs):
    """Runs a command and returns its standard output; exits the test on a failure if check."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)
    if check and result.returncode != 0:
        sys.exit(f"FAIL: {' '.join(map(str, command))} exited with {result.returncode}\n"
                 f"{result.stdout}{result.stderr}")
    return result


def program_package(package_dir):
    """The one program package in package_dir (not its debug symbols)."""
    debs = [deb for deb in Path(package_dir).glob("*.deb") if "-dbgsym_" not in deb.name]
    if len(debs) != 1:
        sys.exit(f"FAIL: expected one program package in {package_dir}, "
                 f"found {sorted(deb.name for deb in debs)}")
    return debs[0]


@contextlib.contextmanager
def unpacked(deb):
    """The package's files unpacked under a temporary root, removed afterwards."""
    root = Path(tempfile.mkdtemp(prefix="mosuan-root-"))
    try:
        run("dpkg-deb", "-x", str(deb), str(root))
        yield root
    finally:
        shutil.rmtree(root, ignore_errors=True)

