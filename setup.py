"""Builds the Python package pelorin for pip: the pure-Python modules of python/pelorin
and the compiled module, which CMake builds (target pelorin_python) and installs with
the project's shared libraries it loads (component pelorin_wheel).

PELORIN_BUILD_DIR names a CMake build folder to use as it is configured, instead of a
new one under build-pip/ (the tests use their own build so).
"""
from __future__ import annotations

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
BUILD_BASE = pathlib.Path(os.environ.get("PELORIN_BUILD_DIR") or ROOT / "build-pip") / "setuptools"
BUILD_BASE.mkdir(parents=True, exist_ok=True)


def project_version() -> str:
    declared = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    if declared is None:
        raise RuntimeError("CMakeLists.txt declares no project version")
    return declared.group(1)


class CMakeBuild(build_ext):
    """Builds and installs the CMake component that holds the compiled module."""

    def build_extension(self, ext: Extension) -> None:
        given = os.environ.get("PELORIN_BUILD_DIR")
        build = pathlib.Path(given).resolve() if given else ROOT / "build-pip" / "cmake"
        if not given:
            generator = ["-G", "Ninja"] if shutil.which("ninja") else []
            self._run(["cmake", "-S", str(ROOT), "-B", str(build), *generator, "-DCMAKE_BUILD_TYPE=Release",
                       "-DPELORIN_BUILD_TESTS=OFF", "-DPELORIN_BUILD_BENCH=OFF", "-DPELORIN_BUILD_VIEWER=OFF",
                       f"-DPython3_EXECUTABLE={sys.executable}"])
        self._run(["cmake", "--build", str(build), "--target", "pelorin_python"])
        stage = BUILD_BASE / "stage"
        shutil.rmtree(stage, ignore_errors=True)
        self._run(["cmake", "--install", str(build), "--component", "pelorin_wheel", "--prefix", str(stage)])
        package = pathlib.Path(self.get_ext_fullpath(ext.name)).parent
        package.mkdir(parents=True, exist_ok=True)
        for built in (stage / "pelorin").iterdir():
            shutil.copy2(built, package / built.name)

    @staticmethod
    def _run(command: list[str]) -> None:
        print(" ".join(command), flush=True)
        subprocess.run(command, check=True)


setup(
    version=project_version(),
    packages=["pelorin"],
    package_dir={"pelorin": "python/pelorin"},
    package_data={"pelorin": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("pelorin._pelorin", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(BUILD_BASE)}, "egg_info": {"egg_base": str(BUILD_BASE)}},
)
