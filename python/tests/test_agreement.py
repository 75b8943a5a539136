"""One file, four ways in: the tool, clean_file, clean(PIL image) and clean(array) give
the same combs and the same pixels, for every kind of page, tagged or not."""
from __future__ import annotations

import json
import pathlib
import subprocess

import numpy
import pytest
from PIL import Image

import pelorin
from conftest import TOOL, generate, ink_of


def page_of_kind(ink: numpy.ndarray, kind: str) -> Image.Image:
    """The drawn page `ink` as a PIL image of `kind`, on a paper with a little noise so
    that thresholding has work to do."""
    noise = numpy.random.default_rng(7).integers(-12, 13, ink.shape)
    grey = numpy.clip(numpy.where(ink, 35, 228) + noise, 0, 255).astype(numpy.uint8)
    if kind == "1":
        return Image.fromarray(~ink)
    if kind == "L":
        return Image.fromarray(grey)
    if kind == "I;16":
        # Samples between the 8-bit levels, so that a wrong scaling shows.
        wide = grey.astype(numpy.int32) * 257 + numpy.random.default_rng(8).integers(-128, 129, ink.shape)
        return Image.fromarray(numpy.clip(wide, 0, 65535).astype(numpy.uint16))
    rgb = numpy.dstack([numpy.where(ink, 20, grey), numpy.where(ink, 30, grey), numpy.where(ink, 110, grey - 18)])
    image = Image.fromarray(rgb.astype(numpy.uint8))
    return image if kind == "RGB" else image.quantize(16)


def array_of(image: Image.Image) -> numpy.ndarray:
    """The array a caller makes of a PIL image for clean: ink for black and white,
    16-bit samples as uint16, a palette looked up."""
    if image.mode == "1":
        return ~numpy.asarray(image)
    if image.mode == "I":
        return numpy.asarray(image).astype(numpy.uint16)
    if image.mode == "P":
        return numpy.asarray(image.convert("RGB"))
    return numpy.asarray(image)


def ink(image: numpy.ndarray) -> numpy.ndarray:
    return image if image.dtype == bool else image == 0


@pytest.fixture(scope="module")
def drawn(tmp_path_factory) -> numpy.ndarray:
    return ink_of(generate(tmp_path_factory.mktemp("drawn"), 1, seed=5)[0])


# (format, kind, what the file says of its resolution, where the tool's resolution
# comes from). A5 at 150 dpi: a 72-dpi tag would make it 17.2 inches tall, a
# placeholder, and so is 1 dot per metre; a tag of 0 is none. PIL writes a TIFF without
# a resolution as 1 dpi, another placeholder, and a BMP's in whole dots per metre. A
# JPEG is decoded by the same library both ways.
CASES = [
    (".png", "1", 150, "file"), (".png", "1", None, "unknown"), (".png", "1", 72, "unknown"),
    (".png", "L", 150, "file"), (".png", "L", None, "paper size"), (".png", "L", 0, "paper size"),
    (".png", "L", 0.0254, "paper size"),
    (".png", "I;16", 150, "file"), (".png", "I;16", None, "paper size"), (".png", "I;16", 72, "paper size"),
    (".png", "RGB", 150, "file"), (".png", "RGB", None, "paper size"),
    (".png", "P", 150, "file"), (".png", "P", None, "paper size"),
    (".tif", "1", 150, "file"), (".tif", "I;16", 150, "file"), (".tif", "RGB", None, "paper size"),
    (".bmp", "L", 150, "file"), (".bmp", "RGB", 150, "file"), (".bmp", "P", 150, "file"),
    (".jpg", "L", 150, "file"), (".jpg", "RGB", None, "paper size"),
]


@pytest.mark.parametrize("suffix,kind,tag,source", CASES, ids=[f"{f[1:]}-{k}-{t}" for f, k, t, _ in CASES])
def test_the_four_ways_agree(drawn, tmp_path, suffix, kind, tag, source):
    path = tmp_path / ("page" + suffix)
    page_of_kind(drawn, kind).save(path, **({} if tag is None else {"dpi": (tag, tag)}))
    assert_four_ways_agree(path, tmp_path, source)


def test_a_fax_keeps_both_axes(drawn, tmp_path):
    path = tmp_path / "fax.tif"
    tall = Image.fromarray(~drawn)
    tall.resize((tall.width * 204 // 150, tall.height * 98 // 150), Image.NEAREST).save(
        path, compression="group4", dpi=(204, 98))
    dpi = assert_four_ways_agree(path, tmp_path, "file")
    assert dpi == [204, 98]


def assert_four_ways_agree(path: pathlib.Path, folder: pathlib.Path, source: str) -> list | None:
    """Cleans `path` the four ways and checks that they agree; returns the tool's dpi."""
    subprocess.run([TOOL, "-q", "-j", "1", "-o", folder / "tool.png", "--report", folder / "tool.json", path],
                   check=True, capture_output=True)
    reported = json.loads((folder / "tool.json").read_text())["pages"][0]
    tool = {"combs": reported["combs"], "dpi": reported["dpi"], "source": reported["dpi_source"],
            "ink": ink_of(folder / "tool.png")}
    assert tool["source"] == source
    assert tool["combs"], "a page with no combs would agree on nothing"

    [from_file] = pelorin.clean_file(path, out=folder / "clean_file.png")
    with Image.open(path) as image:
        from_pil = pelorin.clean(image)
        from_array = pelorin.clean(array_of(image), dpi=tool["dpi"])
    for way, result in [("clean_file", from_file), ("PIL", from_pil), ("array", from_array)]:
        assert [comb.to_dict() for comb in result.combs] == tool["combs"], way
        assert numpy.array_equal(ink(result.image), tool["ink"]), way
    for result in (from_file, from_pil):
        assert (result.dpi_used, result.dpi_source) == (tool["dpi"], source)
    return tool["dpi"]


def gradient(kind: str) -> Image.Image:
    """Every 16-bit level once, or floats from below 0 to above 1 with a NaN."""
    levels = numpy.arange(65536).reshape(256, 256)
    if kind == "F":
        floats = (levels / 65535 * 1.2 - 0.1).astype(numpy.float32)
        floats[0, :4] = numpy.nan
        return Image.fromarray(floats)
    return Image.fromarray(levels.astype(numpy.uint16))


@pytest.mark.parametrize("kind,suffix", [("I;16", ".png"), ("I;16", ".tif"), ("F", ".tif")])
def test_wide_samples_are_brought_to_bytes_as_the_tools_decoders_do(tmp_path, kind, suffix):
    path = tmp_path / ("gradient" + suffix)
    gradient(kind).save(path)
    # A page without combs keeps its tones: the decoder's bytes.
    subprocess.run([TOOL, "-q", "--keep-tones", "--dpi", "300", "-o", tmp_path / "tool.png", path], check=True)
    with Image.open(tmp_path / "tool.png") as written:
        tool = numpy.asarray(written.convert("L"))
    with Image.open(path) as image:
        assert numpy.array_equal(pelorin.clean(image, dpi=300, keep_tones=True).image, tool)
        assert numpy.array_equal(pelorin.clean(numpy.asarray(image).astype(numpy.float32 if kind == "F" else numpy.uint16),
                                               dpi=300, keep_tones=True).image, tool)
