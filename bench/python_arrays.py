"""pelorin.clean on an A4 300-dpi page in memory, beside the recipe a Python user would
write with OpenCV on one thread: an adaptive mean threshold, a 61 x 1 and a 1 x 13
rectangular opening, their union subtracted from the ink. Both run on the same grey,
RGB and bool arrays, interleaved in one process in a shuffled order each round. Prints
a Markdown section for RESULTS.md.

    PYTHONPATH=<build>/python /usr/bin/python3 bench/python_arrays.py <build>/formgen/formgen [ROUNDS]
"""
from __future__ import annotations

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np

import pelorin

HORIZONTAL = cv2.getStructuringElement(cv2.MORPH_RECT, (61, 1))
VERTICAL = cv2.getStructuringElement(cv2.MORPH_RECT, (1, 13))


def recipe(image: np.ndarray) -> np.ndarray:
    """The user's recipe; every kind is brought to 8-bit grey first, as a user would."""
    if image.dtype == bool:
        grey = np.where(image, np.uint8(0), np.uint8(255))
    elif image.ndim == 3:
        grey = cv2.cvtColor(image, cv2.COLOR_RGB2GRAY)
    else:
        grey = image
    ink = cv2.adaptiveThreshold(grey, 255, cv2.ADAPTIVE_THRESH_MEAN_C, cv2.THRESH_BINARY_INV, 31, 15)
    lines = cv2.morphologyEx(ink, cv2.MORPH_OPEN, HORIZONTAL)
    strokes = cv2.morphologyEx(ink, cv2.MORPH_OPEN, VERTICAL)
    return cv2.subtract(ink, cv2.bitwise_or(lines, strokes))


def pages(formgen: str, folder: str) -> dict[str, np.ndarray]:
    """A4 300-dpi pages: the scan style's colour page as RGB and in grey, and a 1-bit form page as bool."""
    subprocess.run([formgen, "--scan", "300", "--colour-jpeg", "--count", "1", "--out-dir", folder], check=True,
                   capture_output=True)
    subprocess.run([formgen, "--paper", "a4", "--dpi", "300", "--out", os.path.join(folder, "form.png")], check=True,
                   capture_output=True)
    colour = next(name for name in os.listdir(folder) if name.startswith("page-"))
    rgb = cv2.cvtColor(cv2.imread(os.path.join(folder, colour), cv2.IMREAD_COLOR), cv2.COLOR_BGR2RGB)
    form = cv2.imread(os.path.join(folder, "form.png"), cv2.IMREAD_GRAYSCALE)
    return {"grey": cv2.cvtColor(rgb, cv2.COLOR_RGB2GRAY), "RGB": rgb, "bool": form < 128}


def main() -> None:
    formgen = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    cv2.setNumThreads(1)
    with tempfile.TemporaryDirectory() as folder:
        arrays = pages(formgen, folder)
    runs = {"Pelorin": lambda image: pelorin.clean(image, dpi=300), "OpenCV recipe": recipe}
    cases = [(tool, kind) for tool in runs for kind in arrays]
    for tool, kind in cases:  # warm-up: first-touch pages, OpenCV's and Pelorin's set-up
        runs[tool](arrays[kind])
    cpu: dict[tuple[str, str], list[float]] = {case: [] for case in cases}
    wall: dict[tuple[str, str], list[float]] = {case: [] for case in cases}
    load_before = os.getloadavg()
    order = random.Random(1)
    for _ in range(rounds):
        order.shuffle(cases)
        for tool, kind in cases:
            start_cpu, start_wall = time.thread_time(), time.perf_counter()
            runs[tool](arrays[kind])
            cpu[tool, kind].append(time.thread_time() - start_cpu)
            wall[tool, kind].append(time.perf_counter() - start_wall)
    load_after = os.getloadavg()
    height, width = arrays["grey"].shape
    print(f"`bench/python_arrays.py`: `pelorin.clean(image, dpi=300)` on A4 300-dpi pages in memory ({width} x "
          f"{height}: formgen's colour scan style as an RGB array and in grey, a 1-bit form page as a bool array) "
          f"beside the OpenCV recipe a user would write (OpenCV {cv2.__version__}, `cv2.setNumThreads(1)`): the "
          f"page in 8-bit grey, `adaptiveThreshold` (mean, 31 x 31, offset 15), a 61 x 1 and a 1 x 13 rectangular "
          f"opening, their union subtracted. Medians of {rounds} rounds, the six runs shuffled in each, in one "
          f"process; processor time of the calling thread (both run on it alone), wall-clock time after. Load "
          f"average before: {' '.join(f'{x:.2f}' for x in load_before)}, after: "
          f"{' '.join(f'{x:.2f}' for x in load_after)} on {os.cpu_count()} cores.")
    print()
    print("| array | Pelorin | OpenCV recipe | ratio | Pelorin (wall) | recipe (wall) | ratio (wall) |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for kind in arrays:
        ours, theirs = (statistics.median(cpu[tool, kind]) for tool in runs)
        ours_wall, theirs_wall = (statistics.median(wall[tool, kind]) for tool in runs)
        print(f"| {kind} | {ours * 1e3:.1f} ms | {theirs * 1e3:.1f} ms | **{ours / theirs:.2f}** | "
              f"{ours_wall * 1e3:.1f} ms | {theirs_wall * 1e3:.1f} ms | {ours_wall / theirs_wall:.2f} |")


if __name__ == "__main__":
    main()
