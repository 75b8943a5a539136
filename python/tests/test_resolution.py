"""dpi: one reading for clean, clean_file and Dask, and a PIL image's own resolution read
by the tool's rules for tags."""
from __future__ import annotations

import numpy
import pytest
from PIL import Image

import pelorin
import pelorin.dask

# Of a page 874 x 1240 (A5 at 150 dpi) and its two axes.
A5 = (1240, 874)

SPELLINGS = [(150, [150, 150]), (150.0, [150, 150]), (numpy.int64(150), [150, 150]), ("150", [150, 150]),
             ("204x98", [204, 98]), ((204, 98), [204, 98]), ([204.0, 98], [204, 98]), (numpy.array([204, 98]), [204, 98])]


@pytest.mark.parametrize("dpi,used", SPELLINGS, ids=[repr(s) for s, _ in SPELLINGS])
def test_every_spelling_of_dpi_is_taken_by_clean_and_clean_file(dpi, used, tmp_path):
    page = numpy.zeros((40, 60), dtype=bool)
    result = pelorin.clean(page, dpi=dpi)
    assert (result.dpi_used, result.dpi_source, result.dpi) == (used, "option", used[0])
    path = tmp_path / "page.png"
    Image.fromarray(~page).save(path)
    [from_file] = pelorin.clean_file(path, dpi=dpi)
    assert (from_file.dpi_used, from_file.dpi_source, from_file.dpi) == (used, "option", used[0])
    # Untagged, the file has no resolution of its own.
    assert pelorin.clean_file(path, force=True)[0].dpi is None


# Out of range, not whole, or no spelling of a resolution at all.
BAD_DPI = [1e9, 0, -5, (300, 0), float("nan"), "20000x300", 150.5, (204.5, 98), "high", "300x", True, (1, 2, 3),
           ("204", "98"), b"300"]


@pytest.mark.parametrize("dpi", BAD_DPI, ids=[repr(d) for d in BAD_DPI])
def test_a_bad_dpi_is_refused_in_the_tables_words_wherever_it_is_given(dpi, tmp_path):
    path = tmp_path / "page.png"
    Image.new("1", (8, 8), 1).save(path)
    for call in (lambda: pelorin.clean(numpy.zeros((8, 8), dtype=bool), dpi=dpi),
                 lambda: pelorin.clean_file(path, dpi=dpi),
                 lambda: pelorin.dask.clean_files([path], tmp_path / "out", dpi=dpi)):
        with pytest.raises(ValueError, match=r"^dpi must be from 1 to 10000 dots per inch, as a whole number N, "
                                             r"'XxY' or a pair \(x, y\), not "):
            call()
    assert not list(tmp_path.glob("*-clean*")) and not (tmp_path / "out").exists()


def test_dask_takes_every_spelling(tmp_path):
    # Checked before any cluster is started; no inputs, so none is.
    assert pelorin.dask.clean_files([], tmp_path / "out", dpi=(204, 98)).files == 0


# (the PIL image's "dpi", the page's size, what it was cleaned at, and where that came from)
TAGS = [
    ((150, 150), A5, [150, 150], "file"),
    ((204, 98), A5, [204, 98], "file"),
    ((300.0, 0.0), A5, [300, None], "file"),
    # Placeholders: the page would measure more than 17 inches on a side.
    ((96, 96), (3508, 2480), None, "unknown"),
    ((72, 72), A5, None, "unknown"),
    ((0.0254, 0.0254), A5, None, "unknown"),
    # No tag at all.
    ((0, 0), A5, None, "unknown"),
    (None, A5, None, "unknown"),
    ("junk", A5, None, "unknown"),
]


@pytest.mark.parametrize("tag,size,used,source", TAGS, ids=[repr(t) for t, *_ in TAGS])
def test_a_pil_images_resolution_is_read_as_the_tool_reads_a_files_tags(tag, size, used, source):
    image = Image.new("1", size[::-1], 1)
    if tag is not None:
        image.info["dpi"] = tag
    result = pelorin.clean(image)
    assert (result.dpi_used, result.dpi_source) == (used, source)
    assert result.dpi == (tag[0] if isinstance(tag, tuple) and tag[0] > 0 else None)
    # A dpi given wins over the tag, both axes.
    assert pelorin.clean(image, dpi="200x100").dpi_used == [200, 100]


def test_a_grey_pil_image_with_a_placeholder_tag_is_measured_by_its_paper():
    image = Image.new("L", A5[::-1], 255)
    image.info["dpi"] = (72, 72)
    result = pelorin.clean(image)
    assert (result.dpi_used, result.dpi_source) == ([150, 150], "paper size")
