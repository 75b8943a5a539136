"""pelorin.clean_file: the tool's outputs byte for byte, page naming, and bad files."""
from __future__ import annotations

import os
import pathlib

import numpy
import pytest
from PIL import Image

import pelorin
from conftest import PAGE_DPI, generate, generate_scans, ink_of, run_tool


def files_in(folder: pathlib.Path) -> list[str]:
    return sorted(path.name for path in folder.iterdir())


@pytest.mark.parametrize("options,name", [({}, "-clean.png"), ({"format": "tif"}, "-clean.tif"),
                                          ({"format": "BMP"}, "-clean.bmp"), ({"format": "pbm"}, "-clean.pbm")])
def test_outputs_equal_the_tools_byte_for_byte(pages, tmp_path, options, name):
    tool_args = ["-f", options["format"]] if options else []
    run_tool(pages, tmp_path / "tool", *tool_args)
    for page in pages:
        results = pelorin.clean_file(page, output_dir=tmp_path / "package", **options)
        written = tmp_path / "package" / (page.stem + name)
        assert [result.output for result in results] == [str(written)]
        assert written.read_bytes() == (tmp_path / "tool" / written.name).read_bytes()
        assert numpy.array_equal(results[0].image == 0, ink_of(written))


def test_scans_with_the_tools_page_options_equal_the_tools_outputs(tmp_path):
    scans = generate_scans(tmp_path / "scans", 2, 150)
    for options, tool_args, name in [({"keep_tones": True}, ["--keep-tones"], "-clean.jpg"),
                                     ({"threshold": "nearest", "dpi": "300x150"}, ["--threshold", "nearest",
                                                                                  "--dpi", "300x150"], "-clean.png"),
                                     ({"dpi": 200}, ["--dpi", "200"], "-clean.png")]:
        run_tool(scans, tmp_path / "tool", "--force", *tool_args)
        for scan in scans:
            results = pelorin.clean_file(scan, output_dir=tmp_path / "package", force=True, **options)
            written = tmp_path / "package" / (scan.stem + name)
            assert results[0].output == str(written)
            assert written.read_bytes() == (tmp_path / "tool" / written.name).read_bytes(), (options, scan.name)
            with Image.open(scan) as image:
                assert results[0].image.shape[:2] == (image.height, image.width)
        if options.get("keep_tones"):
            assert results[0].image.ndim == 3 and results[0].image.dtype == numpy.uint8


def test_without_the_image_the_same_file_and_report_are_given(pages, tmp_path):
    # A low-resolution scan is cleaned at another size than its own: the size reported
    # without the image must still be the page's own.
    for page in [pages[0], *generate_scans(tmp_path / "scans", 1, 150)]:
        full = pelorin.clean_file(page, output_dir=tmp_path / "full")
        bare = pelorin.clean_file(page, output_dir=tmp_path / "bare", image=False)
        assert [result.image for result in bare] == [None]
        assert (bare[0].height, bare[0].width) == full[0].image.shape[:2]
        assert bare[0].to_dict() == full[0].to_dict()
        written = pathlib.Path(bare[0].output)
        assert written.parent == tmp_path / "bare"
        assert written.read_bytes() == (tmp_path / "full" / written.name).read_bytes()


def test_default_output_goes_beside_the_input_and_out_names_it(pages, tmp_path):
    page = tmp_path / "scan.png"
    page.write_bytes(pages[0].read_bytes())
    pelorin.clean_file(page)
    assert (tmp_path / "scan-clean.png").exists()
    results = pelorin.clean_file(str(page), out=tmp_path / "named.tiff")
    assert results[0].output == str(tmp_path / "named.tiff")
    with Image.open(tmp_path / "named.tiff") as written:
        assert written.format == "TIFF"
    assert results[0].dpi == 150


def test_a_page_without_a_resolution_is_written_without_one(pages, tmp_path):
    untagged = tmp_path / "untagged.png"
    with Image.open(pages[0]) as page:
        page.save(untagged)
    results = pelorin.clean_file(untagged)
    assert (results[0].dpi, results[0].dpi_used, results[0].dpi_source) == (None, None, "unknown")
    with Image.open(tmp_path / "untagged-clean.png") as written:
        assert "dpi" not in written.info


def test_multi_page_tiff(pages, tmp_path):
    source = tmp_path / "pages.tif"
    frames = [Image.open(page).convert("1") for page in pages[:3]]
    frames[0].save(source, save_all=True, append_images=frames[1:], compression="group4", dpi=(PAGE_DPI, PAGE_DPI))
    run_tool([source], tmp_path / "tool")
    run_tool([source], tmp_path / "tool-png", "-f", "png")

    results = pelorin.clean_file(source, output_dir=tmp_path / "tif")
    assert len(results) == 3 and {result.output for result in results} == {str(tmp_path / "tif" / "pages-clean.tif")}
    assert (tmp_path / "tif" / "pages-clean.tif").read_bytes() == (tmp_path / "tool" / "pages-clean.tif").read_bytes()

    results = pelorin.clean_file(source, output_dir=tmp_path / "png", format="png")
    assert files_in(tmp_path / "png") == ["pages-clean-p2.png", "pages-clean-p3.png", "pages-clean.png"]
    for name in files_in(tmp_path / "png"):
        assert (tmp_path / "png" / name).read_bytes() == (tmp_path / "tool-png" / name).read_bytes()
    assert [result.removed_pixels for result in results] == [pelorin.clean(ink_of(p), dpi=PAGE_DPI).removed_pixels
                                                             for p in pages[:3]]


def test_an_existing_output_is_kept_unless_forced_and_an_input_never_replaced(pages, tmp_path):
    page = tmp_path / "scan.png"
    page.write_bytes(pages[0].read_bytes())
    existing = tmp_path / "scan-clean.png"
    existing.write_bytes(b"mine")
    with pytest.raises(OSError, match="already exists"):
        pelorin.clean_file(page)
    assert existing.read_bytes() == b"mine"
    pelorin.clean_file(page, force=True)
    assert existing.read_bytes() != b"mine"
    with pytest.raises(OSError, match="input"):
        pelorin.clean_file(page, out=page, force=True)
    assert page.read_bytes() == pages[0].read_bytes()


def test_bad_files_raise_os_error_and_leave_nothing(pages, tmp_path):
    broken = tmp_path / "broken.png"
    broken.write_bytes(pages[0].read_bytes()[:300])
    oversized = tmp_path / "oversized.png"  # a PNG header declaring 70000 x 1 pixels
    oversized.write_bytes(b"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR" + (70000).to_bytes(4, "big") + b"\0\0\0\x01\x08" + bytes(4))
    (tmp_path / "folder.png").mkdir()
    (tmp_path / "plain-file").write_bytes(b"")
    cases = [
        (tmp_path / "missing.png", {}, "missing.png: cannot open it"),
        (tmp_path / "folder.png", {}, "it is a folder"),
        (broken, {}, "broken.png: PNG: the file is truncated or corrupt"),
        (oversized, {}, r"oversized.png: PNG: the image is too large \(70000 x 1 pixels\)\."),
        (pages[0], {"output_dir": tmp_path / "plain-file" / "below"}, "plain-file"),
        (pages[0], {"output_dir": "/proc/pelorin-cannot-be-here"}, "pelorin-cannot-be-here"),
    ]
    locked = tmp_path / "locked"
    locked.mkdir()
    if os.geteuid() != 0:  # root may write into a read-only folder
        locked.chmod(0o500)
        cases.append((pages[0], {"output_dir": locked}, str(locked)))
    before = files_in(tmp_path)
    try:
        for path, options, message in cases:
            with pytest.raises(OSError, match=message):
                pelorin.clean_file(path, **options)
    finally:
        locked.chmod(0o700)
    assert files_in(locked) == []
    assert files_in(tmp_path) == before


@pytest.mark.parametrize("options,error", [
    ({"format": "gif"}, ValueError), ({"output": "x.xyz"}, ValueError), ({"output_dir": 5}, ValueError),
    ({"jobs": 2}, TypeError), ({"quiet": True}, TypeError), ({"dpi": 0}, ValueError),
    ({"dpi": "300x"}, ValueError), ({"threshold": "otsu"}, ValueError),
])
def test_bad_options(pages, tmp_path, options, error):
    with pytest.raises(error):
        pelorin.clean_file(pages[0], **options)
    assert not list(pages[0].parent.glob("*-clean*"))


# Names the file system takes that are not plain text: bytes that are not UTF-8, a
# surrogate's encoding, escape sequences, a newline, a C1 control.
HOSTILE_NAMES = [b"bad\xff\xfe.png", b"half\xed\xa0\x80.png", b"esc\x1b[2J.png", b"new\nline.png", b"c1\xc2\x9b.png"]


@pytest.mark.parametrize("name", HOSTILE_NAMES)
@pytest.mark.parametrize("spelling", [bytes, os.fsdecode, lambda name: pathlib.Path(os.fsdecode(name))])
def test_any_name_the_file_system_takes_is_read_and_written(pages, tmp_path, name, spelling):
    source = os.path.join(bytes(tmp_path), name)
    pathlib.Path(os.fsdecode(source)).write_bytes(pages[0].read_bytes())
    expected = source.removesuffix(b".png") + b"-clean.png"

    results = pelorin.clean_file(spelling(source))

    assert [os.fsencode(result.output) for result in results] == [expected]
    assert results[0].output == os.fsdecode(expected)
    plain = pelorin.clean_file(pages[0], output_dir=tmp_path / "plain")[0].output
    assert pathlib.Path(os.fsdecode(expected)).read_bytes() == pathlib.Path(plain).read_bytes()
    missing = os.path.join(bytes(tmp_path), b"missing-" + name)
    with pytest.raises(OSError) as refused:
        pelorin.clean_file(spelling(missing))
    assert os.fsencode(str(refused.value)).startswith(missing + b": cannot open it")


@pytest.mark.parametrize("where", ["path", "out", "output_dir"])
def test_a_name_with_nul_is_refused_before_anything_is_read_or_written(pages, tmp_path, where):
    source = tmp_path / "good.png"
    source.write_bytes(pages[0].read_bytes())
    call = {"path": lambda: pelorin.clean_file(str(source) + "\0.tif"),
            "out": lambda: pelorin.clean_file(source, out=str(tmp_path / "x.png") + "\0.tif"),
            "output_dir": lambda: pelorin.clean_file(source, output_dir=b"out\0put")}[where]
    with pytest.raises(ValueError, match="a file name cannot hold a NUL byte"):
        call()
    assert files_in(tmp_path) == ["good.png"]
