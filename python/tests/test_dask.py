"""pelorin.dask.clean_files on a LocalCluster of two worker processes."""
from __future__ import annotations

import os
import pathlib
import signal
import threading
import time

import pytest

import pelorin.dask
from conftest import generate, run_tool

distributed = pytest.importorskip("distributed")

pytestmark = pytest.mark.timeout(180)


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    client = distributed.Client(cluster)
    yield client
    client.close(timeout=10)
    cluster.close(timeout=10)


@pytest.fixture(scope="module")
def batch(tmp_path_factory):
    """Twenty pages and the tool's outputs for them."""
    folder = tmp_path_factory.mktemp("batch")
    pages = generate(folder / "in", 20, paper="a5", dpi=200, seed=11)
    run_tool(pages, folder / "tool")
    return pages, folder / "tool"


def assert_outputs_equal_the_tools(out_dir: pathlib.Path, tool_dir: pathlib.Path) -> None:
    names = sorted(path.name for path in out_dir.iterdir())
    assert names == sorted(path.name for path in tool_dir.iterdir())
    for name in names:
        assert (out_dir / name).read_bytes() == (tool_dir / name).read_bytes(), name


def test_a_batch_equals_the_tool_and_failures_do_not_stop_it(client, batch, tmp_path):
    pages, tool_dir = batch
    broken = tmp_path / "broken.png"
    broken.write_bytes(pages[0].read_bytes()[:200])
    inputs = [*pages[:10], broken, tmp_path / "missing.png", *pages[10:]]

    summary = pelorin.dask.clean_files(inputs, tmp_path / "out", client=client)

    assert (summary.files, summary.pages, len(summary.cleaned)) == (22, 20, 20)
    # Each failure holds its input apart, and its message does not name it again.
    assert [failure.path for failure in summary.failures] == [str(broken), str(tmp_path / "missing.png")]
    assert summary.failures[0].message and "broken.png" not in summary.failures[0].message
    assert summary.failures[1].message == "cannot open it: No such file or directory"
    assert summary.removed_pixels == sum(outcome.removed_pixels for outcome in summary.cleaned) > 0
    assert_outputs_equal_the_tools(tmp_path / "out", tool_dir)

    again = pelorin.dask.clean_files(pages[:2], tmp_path / "out", client=client)
    assert [failure.message for failure in again.failures] == [
        f"will not replace {tmp_path / 'out' / (page.stem + '-clean.png')}, which already exists "
        "(use force=True to replace it)" for page in pages[:2]]


def test_a_killed_worker_is_restarted_and_the_batch_completes(client, batch, tmp_path):
    pages, tool_dir = batch
    out_dir = tmp_path / "out"
    pids_before = set(client.run(os.getpid).values())
    summaries = []
    runner = threading.Thread(target=lambda: summaries.append(pelorin.dask.clean_files(pages, out_dir, client=client)))
    runner.start()
    while not (out_dir.exists() and any(out_dir.iterdir())):
        assert runner.is_alive(), "the batch ended before a worker could be killed"
        time.sleep(0.005)
    done_at_kill = len(list(out_dir.glob("*-clean.png")))
    os.kill(min(pids_before), signal.SIGKILL)
    runner.join(timeout=150)
    assert not runner.is_alive()
    assert done_at_kill < len(pages)

    summary = summaries[0]
    assert summary.ok, summary.failures
    assert summary.pages == len(pages)
    assert_outputs_equal_the_tools(out_dir, tool_dir)
    client.wait_for_workers(2, timeout=120)  # the nanny has started a new worker process
    assert len(set(client.run(os.getpid).values()) - pids_before) == 1


def test_an_unwritable_output_folder_is_a_failure_of_each_file(client, batch):
    pages, _ = batch
    summary = pelorin.dask.clean_files(pages[:2], "/proc/pelorin-cannot-be-here", client=client)
    assert summary.pages == 0
    assert [failure.path for failure in summary.failures] == [str(page) for page in pages[:2]]
    assert all("/proc/pelorin-cannot-be-here" in failure.message for failure in summary.failures)


def test_an_unreachable_scheduler_raises_os_error(batch, tmp_path, monkeypatch):
    monkeypatch.setattr(pelorin.dask, "CONNECT_TIMEOUT", "1s")
    with pytest.raises(OSError):
        pelorin.dask.clean_files(batch[0][:1], tmp_path, client="tcp://127.0.0.1:9")
    assert list(tmp_path.iterdir()) == []


def test_bad_options_raise_before_anything_runs(batch, tmp_path):
    with pytest.raises(ValueError, match="format"):
        pelorin.dask.clean_files(batch[0][:1], tmp_path, client="tcp://127.0.0.1:9", format="gif")


def test_the_command_line_runs_a_batch_on_the_cluster(client, batch, tmp_path, capsys):
    from pelorin.__main__ import main

    pages, tool_dir = batch
    assert main(["-q", "--dask", client.scheduler.address, "-d", str(tmp_path), *map(str, pages)]) == 0
    assert_outputs_equal_the_tools(tmp_path, tool_dir)


def test_hostile_names_fail_or_pass_one_by_one_and_keep_their_bytes(client, batch, tmp_path):
    pages, _ = batch
    names = [b"bad\xff\xfe.png", b"esc\x1b[2J.png", b"new\nline.png"]
    for name in names:
        (tmp_path / os.fsdecode(name)).write_bytes(pages[0].read_bytes())
    inputs = [os.path.join(bytes(tmp_path), name)
              for name in [names[0], b"nul\0.png", names[1], b"missing\xff.png", names[2]]]

    summary = pelorin.dask.clean_files(inputs, tmp_path / "out", client=client)

    assert (summary.files, summary.pages) == (5, 3)
    assert [os.fsencode(outcome.path) for outcome in summary.cleaned] == [inputs[0], inputs[2], inputs[4]]
    assert [(os.fsencode(failure.path), failure.message) for failure in summary.failures] == [
        (inputs[1], "a file name cannot hold a NUL byte"),
        (inputs[3], "cannot open it: No such file or directory")]
    assert sorted(os.fsencode(name) for name in os.listdir(tmp_path / "out")) == sorted(
        name.removesuffix(b".png") + b"-clean.png" for name in names)


def test_a_pdf_is_cleaned_on_the_cluster_as_the_tool_cleans_it(client, batch, tmp_path):
    import img2pdf
    from PIL import Image

    pages, _ = batch
    tiff = tmp_path / "pages.tif"
    images = [Image.open(page).convert("1") for page in pages[:2]]
    images[0].save(tiff, compression="group4", dpi=(200, 200), save_all=True, append_images=images[1:])
    pdf = tmp_path / "scan.pdf"
    pdf.write_bytes(img2pdf.convert(str(tiff)))
    run_tool([pdf], tmp_path / "tool")

    summary = pelorin.dask.clean_files([pdf], tmp_path / "out", client=client)

    assert (summary.files, summary.pages, len(summary.failures)) == (1, 2, 0)
    assert_outputs_equal_the_tools(tmp_path / "out", tmp_path / "tool")
