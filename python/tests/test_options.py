"""Every front end lists the option table's rows with the same defaults and ranges: the
tool's --help, python3 -m pelorin's --help and the keywords of clean and clean_file,
which refuse a value out of range in the keyword's own words."""
from __future__ import annotations

import subprocess

import numpy
import pytest
from PIL import Image

import pelorin
from pelorin import _pelorin
from pelorin.__main__ import _parser

from conftest import TOOL

ROWS = _pelorin.option_table()


def flat(text: str) -> str:
    return "".join(text.split())


def test_the_tools_and_the_commands_help_list_each_row_with_its_range_and_default():
    tool_help = flat(subprocess.run([TOOL, "--help"], capture_output=True, text=True, check=True).stdout)
    command_help = flat(_parser().format_help())
    for row in ROWS:
        for front, shown in (("tool", tool_help), ("command", command_help)):
            if front not in row["fronts"]:
                continue
            assert f"--{row['long']}" in shown, (front, row["long"])
            assert flat(row["help"]) in shown, (front, row["long"])
            if row["kind"] in ("resolution", "count"):
                assert f"from{row['min']}to{row['max']}" in shown, (front, row["long"])
            if row["default"]:
                assert flat(row["default"]) in shown, (front, row["long"])


@pytest.mark.parametrize("front", ["clean", "clean_file"])
def test_the_keywords_are_the_tables_rows_and_take_each_range_to_its_ends(front, tmp_path):
    page = numpy.zeros((16, 16), dtype=bool)
    keywords = {row["keyword"] for row in ROWS if front in row["fronts"]}
    assert {"dpi", "threshold", "keep_tones", "exact"} <= keywords
    call = (lambda **options: pelorin.clean(page, **options)) if front == "clean" else \
        (lambda **options: _pelorin.check_options(options))
    for row in ROWS:
        if front not in row["fronts"]:
            continue
        if row["default"]:
            call(**{row["keyword"]: row["default"]})
        if row["kind"] == "choice":
            for choice in row["choices"]:
                call(**{row["keyword"]: choice})
            with pytest.raises(ValueError, match=f"^{row['keyword']} must be .*, not 1$"):
                call(**{row["keyword"]: 1})
        if row["kind"] in ("resolution", "count"):
            for value in (row["min"], row["max"], f"{row['min']}x{row['max']}"):
                call(**{row["keyword"]: value})
            for value in (row["min"] - 1, row["max"] + 1, float("nan"), True):
                with pytest.raises(ValueError, match=f"^{row['keyword']} must be from {row['min']} to {row['max']}"):
                    call(**{row["keyword"]: value})


def test_the_page_options_of_clean_are_those_of_clean_file():
    page_rows = [row["keyword"] for row in ROWS if "clean" in row["fronts"]]
    assert all("clean_file" in row["fronts"] and "tool" in row["fronts"] for row in ROWS if "clean" in row["fronts"])
    assert page_rows == ["dpi", "threshold", "keep_tones", "exact"]


def test_clean_files_messages_name_its_keywords_not_the_tools_flags(tmp_path):
    page = tmp_path / "page.png"
    Image.fromarray(numpy.full((40, 60), 255, numpy.uint8)).save(page)
    with pytest.raises(ValueError, match=r"from its extension \(end it in png, .*, or use format\)$"):
        pelorin.clean_file(page, tmp_path / "out.xyz")
    pelorin.clean_file(page)
    with pytest.raises(OSError, match=r"already exists \(use force=True to replace it\)$"):
        pelorin.clean_file(page)
    with pytest.raises(ValueError, match="^format must be 'png', "):
        pelorin.clean_file(page, format="gif")


def test_the_command_lines_messages_name_its_flags(tmp_path, capsys):
    from pelorin.__main__ import main
    page = tmp_path / "page.png"
    Image.fromarray(numpy.full((40, 60), 255, numpy.uint8)).save(page)
    assert main(["-q", "-d", str(tmp_path / "out"), str(page)]) == 0
    assert main(["-q", "-d", str(tmp_path / "out"), str(page)]) == 1
    assert "(use --force to replace it)" in capsys.readouterr().err
    with pytest.raises(OSError, match=r"\(use force=True to replace it\)$"):
        pelorin.clean_file(page, output_dir=tmp_path / "out")
