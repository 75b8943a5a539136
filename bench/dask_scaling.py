"""Pages per second of pelorin.dask.clean_files on a LocalCluster of 1 and of 2 worker
processes, on generated A4 pages at 300 dpi. Prints a Markdown section for RESULTS.md.

    PYTHONPATH=<build>/python /usr/bin/python3 bench/dask_scaling.py <build>/formgen/formgen [PAGES]
"""
from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
import time

import distributed

import pelorin
import pelorin.dask

REPETITIONS = 3


def batch_seconds(pages: list[str], workers: int, folder: str) -> list[float]:
    """Wall-clock seconds of each repetition, the cluster started beforehand."""
    times = []
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        client.run(lambda: __import__("pelorin"))  # the import is not part of the batch
        for repetition in range(REPETITIONS):
            out_dir = os.path.join(folder, f"out-{workers}-{repetition}")
            start = time.perf_counter()
            summary = pelorin.dask.clean_files(pages, out_dir, client=client)
            times.append(time.perf_counter() - start)
            assert summary.ok and summary.pages == len(pages), summary.failures
            shutil.rmtree(out_dir)
    return times


def main() -> None:
    formgen, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 100
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([formgen, "--paper", "a4", "--dpi", "300", "--count", str(count), "--out-dir",
                        os.path.join(folder, "in")], check=True, capture_output=True)
        pages = sorted(os.path.join(folder, "in", name) for name in os.listdir(os.path.join(folder, "in")))
        load_before = os.getloadavg()
        rows = {workers: sorted(batch_seconds(pages, workers, folder)) for workers in (1, 2)}
        load_after = os.getloadavg()
    rate = {workers: count / times[len(times) // 2] for workers, times in rows.items()}
    print(f"{count} generated A4 pages at 300 dpi (`formgen`, style clean, seeds 1 to {count}), PNG files in and "
          f"out, cleaned by `pelorin.dask.clean_files` on a LocalCluster of N worker processes with one thread "
          f"each, started before the timing. Wall-clock time of the whole batch (planning, tasks, reading, "
          f"cleaning, writing), median of {REPETITIONS} runs. Load average before: "
          f"{' '.join(f'{x:.2f}' for x in load_before)}, after: {' '.join(f'{x:.2f}' for x in load_after)} "
          f"on {os.cpu_count()} cores; the machine is shared, so the ratio is bounded by the cores left free.")
    print()
    print("| workers | batch time (median) | pages per second |")
    print("|---:|---:|---:|")
    for workers, times in rows.items():
        print(f"| {workers} | {times[len(times) // 2]:.2f} s | {rate[workers]:.1f} |")
    print()
    print(f"2 workers against 1: {rate[2] / rate[1]:.2f} times the pages per second.")


if __name__ == "__main__":
    main()
