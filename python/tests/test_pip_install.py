"""pip install . as the README gives it, into a virtual environment that sees Debian's
packages: the installed package cleans a page with no PYTHONPATH and no build folder
on its path. It builds from the tests' own build folder (PELORIN_BUILD_DIR), so only
the packing is new work."""
from __future__ import annotations

import os
import pathlib
import subprocess
import sys

from conftest import BUILD

SOURCE = pathlib.Path(__file__).resolve().parents[2]

CHECK = """
import os, numpy, pelorin
page = numpy.zeros((40, 60), dtype=bool)
page[30, 5:55] = True
page[20:30, 5:55:10] = True
print(os.path.dirname(pelorin.__file__), pelorin.clean(page, dpi=(300, 300)).dpi_used)
"""


def test_pip_installs_the_package_into_a_virtual_environment(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True)
    environment = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    installed = subprocess.run([venv / "bin" / "pip", "install", "--no-build-isolation", "--no-index", "--no-cache-dir",
                                SOURCE], env={**environment, "PELORIN_BUILD_DIR": str(BUILD)}, cwd=tmp_path,
                               capture_output=True, text=True)
    assert installed.returncode == 0, installed.stdout + installed.stderr
    checked = subprocess.run([venv / "bin" / "python", "-c", CHECK], env=environment, cwd=tmp_path,
                             capture_output=True, text=True)
    assert checked.returncode == 0, checked.stderr
    folder, used = checked.stdout.split(maxsplit=1)
    assert pathlib.Path(folder).is_relative_to(venv) and used.strip() == "[300, 300]"
    # Its libraries are its own, not the build folder's.
    libraries = subprocess.run(["ldd", *pathlib.Path(folder).glob("_pelorin*.so")], capture_output=True, text=True)
    assert "libpelorin" in libraries.stdout and str(BUILD) not in libraries.stdout
