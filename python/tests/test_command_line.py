"""python3 -m pelorin: the tool's interface on top of the package."""
from __future__ import annotations

import json
import subprocess
import sys

import pytest

import pelorin.dask
from pelorin.__main__ import main
import pelorin
from conftest import ink_of, run_tool


def test_runs_as_a_module_and_writes_what_the_tool_writes(pages, tmp_path):
    run_tool(pages[:2], tmp_path / "tool", "-f", "tif")
    report = tmp_path / "report.json"
    completed = subprocess.run([sys.executable, "-m", "pelorin", "-d", tmp_path / "out", "-f", "tif",
                                "--report", report, *pages[:2]], capture_output=True, text=True)
    assert completed.returncode == 0, completed.stderr
    assert "2 files, 2 pages" in completed.stdout
    for page in pages[:2]:
        name = page.stem + "-clean.tif"
        assert (tmp_path / "out" / name).read_bytes() == (tmp_path / "tool" / name).read_bytes()
    entries = json.loads(report.read_text())
    assert [entry["file"] for entry in entries] == [str(page) for page in pages[:2]]
    for entry, page in zip(entries, pages[:2]):
        expected = pelorin.clean(ink_of(page), dpi=150).to_dict()
        assert entry["pages"] == [{"page": 1, **expected}]


def test_failures_and_usage_errors(pages, tmp_path, capsys, monkeypatch):
    assert main(["-d", str(tmp_path), str(pages[0]), str(tmp_path / "missing.png")]) == 1
    assert "missing.png: cannot open it" in capsys.readouterr().err
    assert (tmp_path / (pages[0].stem + "-clean.png")).exists()

    for arguments in (["-o", "a.png", "x.png", "y.png"], ["-f", "gif", "x.png"], ["--jobs", "2", "x.png"], []):
        with pytest.raises(SystemExit) as exit:
            main(arguments)
        assert exit.value.code == 2

    monkeypatch.setattr(pelorin.dask, "CONNECT_TIMEOUT", "1s")
    assert main(["--dask", "tcp://127.0.0.1:9", "-d", str(tmp_path / "cluster"), str(pages[0])]) == 1
    assert "cannot run the batch at tcp://127.0.0.1:9" in capsys.readouterr().err
