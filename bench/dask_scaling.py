"""Pages per second of pelorin.dask.clean_files on a LocalCluster of 1 and of 2 worker
processes, on generated A4 pages at 300 dpi (PBM in, PNG out), against the command-line
tool with -j 1 on the same files when its path is given. Prints a Markdown section for
RESULTS.md.

    PYTHONPATH=<build>/python /usr/bin/python3 bench/dask_scaling.py <build>/formgen/formgen [PAGES [TOOL]]
"""
from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
import time
from typing import Callable, Optional

import distributed

import pelorin
import pelorin.dask

REPETITIONS = 3


def batch_seconds(pages: list[str], workers: int, folder: str,
                  alongside: Optional[Callable[[], None]] = None) -> list[float]:
    """Wall-clock seconds of each repetition, the cluster started beforehand; `alongside`
    runs before each repetition, so that what it times is interleaved with the batches."""
    times = []
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        client.run(lambda: __import__("pelorin"))  # the import is not part of the batch
        pelorin.dask.clean_files(pages[:workers], os.path.join(folder, "warm-up"), client=client, format="png",
                                 force=True)
        for repetition in range(REPETITIONS):
            if alongside is not None:
                alongside()
            out_dir = os.path.join(folder, f"out-{workers}-{repetition}")
            start = time.perf_counter()
            summary = pelorin.dask.clean_files(pages, out_dir, client=client, format="png")
            times.append(time.perf_counter() - start)
            assert summary.ok and summary.pages == len(pages), summary.failures
            shutil.rmtree(out_dir)
    return times


def tool_timer(tool: str, pages: list[str], folder: str, times: list[float]) -> Callable[[], None]:
    """One run of the tool with -j 1 on the pages, its wall-clock seconds added to `times`."""
    out_dir = os.path.join(folder, "out-tool")

    def run() -> None:
        start = time.perf_counter()
        subprocess.run([tool, "-q", "-j", "1", "-f", "png", "-d", out_dir, *pages], check=True)
        times.append(time.perf_counter() - start)
        shutil.rmtree(out_dir)

    return run


def median(times: list[float]) -> float:
    return sorted(times)[len(times) // 2]


def main() -> None:
    formgen = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    tool = sys.argv[3] if len(sys.argv) > 3 else None
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([formgen, "--paper", "a4", "--dpi", "300", "--count", str(count), "--format", "pbm",
                        "--out-dir", os.path.join(folder, "in")], check=True, capture_output=True)
        pages = sorted(os.path.join(folder, "in", name) for name in os.listdir(os.path.join(folder, "in")))
        load_before = os.getloadavg()
        tool_times: list[float] = []
        alongside = tool_timer(tool, pages, folder, tool_times) if tool else None
        rows = {workers: batch_seconds(pages, workers, folder, alongside if workers == 1 else None)
                for workers in (1, 2)}
        load_after = os.getloadavg()
    rate = {workers: count / median(times) for workers, times in rows.items()}
    print(f"{count} generated A4 pages at 300 dpi (`formgen`, style clean, seeds 1 to {count}), PBM files in and "
          f"PNG out, cleaned by `pelorin.dask.clean_files` on a LocalCluster of N worker processes with one "
          f"thread each, started and warmed up before the timing. Wall-clock time of the whole batch (planning, "
          f"tasks, reading, cleaning, writing), median of {REPETITIONS} runs. Load average before: "
          f"{' '.join(f'{x:.2f}' for x in load_before)}, after: {' '.join(f'{x:.2f}' for x in load_after)} "
          f"on {os.cpu_count()} cores; the machine is shared, so the ratio is bounded by the cores left free.")
    print()
    print("| workers | batch time (median) | pages per second |")
    print("|---:|---:|---:|")
    for workers, times in rows.items():
        print(f"| {workers} | {median(times):.2f} s | {rate[workers]:.1f} |")
    if tool_times:
        tool_rate = count / median(tool_times)
        print(f"| tool `-j 1` | {median(tool_times):.2f} s | {tool_rate:.1f} |")
    print()
    print(f"2 workers against 1: {rate[2] / rate[1]:.2f} times the pages per second.")
    if tool_times:
        print(f"1 worker against the tool with `-j 1`, interleaved: {rate[1] / tool_rate:.2f} of its pages per second.")


if __name__ == "__main__":
    main()
