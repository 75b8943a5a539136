"""Shared fixtures: the build's command-line tool and page generator, generated pages,
and the tool's own outputs to compare with."""
from __future__ import annotations

import os
import pathlib
import subprocess

import numpy
import pytest
from PIL import Image

import pelorin

# The package lives in <build>/python/pelorin; the tool and the generator beside it.
BUILD = pathlib.Path(os.environ.get("PELORIN_BUILD_DIR") or pathlib.Path(pelorin.__file__).resolve().parents[2])
TOOL = BUILD / "tool" / "pelorin"
FORMGEN = BUILD / "formgen" / "formgen"
# The resolution of the generated pages. The tool reads it from their files; an array
# carries none, so it is given to pelorin.clean with the page.
PAGE_DPI = 150


def generate(folder: pathlib.Path, count: int, *, paper: str = "a5", dpi: int = PAGE_DPI, seed: int = 1,
             style: str = "clean") -> list[pathlib.Path]:
    """`count` generated form pages as PNG files in `folder`."""
    assert FORMGEN.exists(), f"build the target formgen first ({FORMGEN})"
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run([FORMGEN, "--paper", paper, "--dpi", str(dpi), "--seed", str(seed), "--style", style,
                    "--count", str(count), "--out-dir", folder], check=True, capture_output=True)
    return sorted(folder.glob("*.png"))


def generate_scans(folder: pathlib.Path, count: int, dpi: int, *, seed: int = 1) -> list[pathlib.Path]:
    """`count` generated scan-style pages at `dpi` as colour JPEG files in `folder`."""
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run([FORMGEN, "--scan", str(dpi), "--colour-jpeg", "--paper", "a5", "--seed", str(seed),
                    "--count", str(count), "--out-dir", folder], check=True, capture_output=True)
    return sorted(folder.glob("*.jpg"))


def run_tool(inputs: list[pathlib.Path], out_dir: pathlib.Path, *options: str) -> None:
    """The command-line tool's outputs for `inputs` in `out_dir`."""
    assert TOOL.exists(), f"build the target pelorin_cli first ({TOOL})"
    subprocess.run([TOOL, "-q", "-j", "1", "-d", out_dir, *options, *inputs], check=True, capture_output=True)


def ink_of(path: pathlib.Path) -> numpy.ndarray:
    """The pixels of a 1-bit image file, True where black."""
    with Image.open(path) as image:
        return numpy.asarray(image.convert("L")) == 0


@pytest.fixture(scope="session")
def pages(tmp_path_factory) -> list[pathlib.Path]:
    """Six small pages of different styles, each with a name of its own."""
    folder = tmp_path_factory.mktemp("pages")
    pages = []
    for seed, style in enumerate(["clean", "skewed", "thick", "small-pitch", "noisy", "clean"], start=3):
        generated = generate(folder / "generated" / str(seed), 1, style=style, seed=seed)[0]
        pages.append(generated.rename(folder / f"{style}-{seed}.png"))
    return pages


@pytest.fixture(scope="session")
def tool_outputs(pages, tmp_path_factory) -> dict[pathlib.Path, pathlib.Path]:
    """The tool's cleaned image of each page of `pages`, by page."""
    folder = tmp_path_factory.mktemp("tool")
    outputs = {}
    for page in pages:
        run_tool([page], folder)
        outputs[page] = folder / (page.stem + "-clean.png")
    return outputs
