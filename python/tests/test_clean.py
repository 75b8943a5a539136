"""pelorin.clean: every accepted kind of page, the bad ones, options, and the GIL."""
from __future__ import annotations

import sys
import threading
import time
import tracemalloc

import numpy
import pytest
from PIL import Image

import pelorin
from conftest import PAGE_DPI, ink_of, run_tool


def as_kind(ink: numpy.ndarray, kind: str):
    """The page `ink` (True is black) as an input of `kind`."""
    grey = numpy.where(ink, 0, 255).astype(numpy.uint8)
    if kind == "bool":
        return ink
    if kind == "grey":
        return grey
    if kind == "rgb":
        return numpy.dstack([grey] * 3)
    if kind == "rgba":
        return numpy.dstack([grey] * 3 + [numpy.full_like(grey, 255)])
    if kind == "fortran":
        return numpy.asfortranarray(ink)
    if kind == "strided":
        wide = numpy.zeros((ink.shape[0], ink.shape[1] * 2), dtype=bool)
        wide[:, ::2] = ink
        return wide[:, ::2]
    # Views read through their strides: rows bottom up, columns right to left, a
    # transposed grey page, colour planes as the last axis.
    if kind == "reversed":
        return numpy.ascontiguousarray(ink[::-1])[::-1]
    if kind == "grey-mirrored":
        return numpy.ascontiguousarray(grey[:, ::-1])[:, ::-1]
    if kind == "grey-fortran":
        return numpy.asfortranarray(grey)
    if kind == "rgb-planar":
        return numpy.moveaxis(numpy.stack([grey] * 3), 0, -1)
    if kind == "rgba-reversed":
        return numpy.ascontiguousarray(as_kind(ink, "rgba")[::-1])[::-1]
    # Samples wider than a byte, at the extremes of their range.
    if kind == "uint16":
        return grey.astype(numpy.uint16) * 257
    if kind == "float32":
        return (grey / 255).astype(numpy.float32)
    if kind == "pil-I;16":
        return Image.fromarray(as_kind(ink, "uint16"))
    if kind == "pil-I":
        return Image.fromarray(as_kind(ink, "uint16").astype(numpy.int32))
    if kind == "pil-F":
        return Image.fromarray(as_kind(ink, "float32"))
    if kind == "pil-La":
        return Image.fromarray(grey).convert("LA").convert("La")
    if kind.startswith("pil-"):
        return Image.fromarray(grey).convert(kind[4:])
    raise AssertionError(kind)


KINDS = ["bool", "grey", "rgb", "rgba", "fortran", "strided", "reversed", "grey-mirrored", "grey-fortran",
         "rgb-planar", "rgba-reversed", "uint16", "float32", "pil-1", "pil-L", "pil-RGB", "pil-RGBA", "pil-P",
         "pil-I;16", "pil-I", "pil-F", "pil-LA", "pil-La", "pil-CMYK", "pil-YCbCr"]


@pytest.mark.parametrize("kind", KINDS)
def test_every_kind_of_page_is_cleaned_like_the_tool(kind, pages, tool_outputs):
    page = pages[0]
    ink = ink_of(page)
    # Grey and colour renderings of a black-and-white page go through the nearest-colour
    # reduction, which gives back exactly that page.
    threshold = None if kind in ("bool", "fortran", "strided", "reversed", "pil-1") else "nearest"
    result = pelorin.clean(as_kind(ink, kind), dpi=PAGE_DPI, threshold=threshold)
    expected = ink_of(tool_outputs[page])
    assert result.image.shape == ink.shape
    if result.image.dtype == bool:
        assert numpy.array_equal(result.image, expected)
    else:
        assert result.image.dtype == numpy.uint8
        assert numpy.array_equal(result.image, numpy.where(expected, 0, 255))
    assert result.removed_pixels == int((ink & ~expected).sum()) > 0


COMB_FIELDS = {"x0", "y0", "x1", "y1", "thickness", "pitch", "tooth_height", "angle_degrees", "teeth", "cells", "lid"}


def test_every_generated_style_matches_the_tool_and_reports_its_combs(pages, tool_outputs):
    for page in pages:
        ink = ink_of(page)
        result = pelorin.clean(ink, dpi=PAGE_DPI)
        assert numpy.array_equal(result.image, ink_of(tool_outputs[page])), page.name
        assert bool(result.combs) == (result.removed_pixels > 0), page.name
        for comb in result.combs:
            fields = comb.to_dict()
            assert set(fields) == COMB_FIELDS
            assert comb.x0 == fields["x0"] and len(comb.teeth) >= 3 and len(comb.cells) == len(comb.teeth) - 1
            assert 0 <= comb.x0 < comb.x1 < ink.shape[1] and 0 <= min(comb.y0, comb.y1) < ink.shape[0]


def test_grey_and_colour_pages_by_either_threshold():
    # By nearness dark grey and dark red count as black, light ones as white.
    grey = numpy.full((60, 80), 200, dtype=numpy.uint8)
    grey[10:20, 10:70] = 90
    result = pelorin.clean(grey, threshold="nearest")
    assert set(numpy.unique(result.image)) <= {0, 255}
    assert numpy.array_equal(result.image == 0, grey < 128)
    rgb = numpy.zeros((60, 80, 3), dtype=numpy.uint8)
    rgb[...] = (250, 230, 240)
    rgb[30:40, 5:50] = (150, 0, 0)
    assert numpy.array_equal(pelorin.clean(rgb, threshold="nearest").image == 0, rgb[..., 0] == 150)
    # Faint strokes on grey paper, lighter than the middle grey: nearness loses them, the
    # adaptive threshold (the default) keeps them.
    faint = numpy.full((60, 80), 215, dtype=numpy.uint8)
    faint[20:23, 10:70] = 150
    assert not (pelorin.clean(faint, threshold="nearest").image == 0).any()
    kept = pelorin.clean(faint).image == 0
    assert kept[20:23, 15:65].all() and not kept[:15].any() and not kept[30:].any()


def test_keep_tones_changes_only_removed_pixels(pages):
    ink = ink_of(pages[0])
    grey = numpy.where(ink, 40, 210).astype(numpy.uint8)
    cleaned = pelorin.clean(grey, dpi=PAGE_DPI)
    removed = ink & (cleaned.image == 255)
    toned = pelorin.clean(grey, dpi=PAGE_DPI, keep_tones=True)
    assert toned.image.dtype == numpy.uint8 and toned.image.shape == grey.shape
    changed = toned.image != grey
    assert changed.any() and not (changed & ~removed).any()
    assert toned.removed_pixels == cleaned.removed_pixels
    rgb = pelorin.clean(numpy.dstack([grey] * 3), dpi=PAGE_DPI, keep_tones=True).image
    assert rgb.shape == grey.shape + (3,)


BAD_ARRAYS = [
    (numpy.zeros((8, 8), dtype=numpy.int32), "bool, uint8, uint16 or floating-point"),
    (numpy.zeros((8, 8), dtype=numpy.int8), "bool, uint8, uint16 or floating-point"),
    (numpy.zeros((8, 8, 2), dtype=numpy.uint16), "shape"),
    (numpy.zeros(8, dtype=numpy.uint8), "shape"),
    (numpy.zeros((8, 8, 2), dtype=numpy.uint8), "shape"),
    (numpy.zeros((2, 8, 8, 3), dtype=numpy.uint8), "shape"),
    (numpy.zeros((8, 8, 3), dtype=bool), "shape"),
    (numpy.zeros((0, 8), dtype=bool), "empty"),
    (numpy.zeros((8, 0, 3), dtype=numpy.uint8), "empty"),
    (numpy.zeros((1, 70000), dtype=bool), "too large"),
    ([[0, 1], [1, 0]], "numpy array"),
]


@pytest.mark.parametrize("image,message", BAD_ARRAYS)
def test_bad_arrays_raise_value_error(image, message):
    with pytest.raises(ValueError, match=message):
        pelorin.clean(image)


def broadcast(shape: tuple[int, ...], dtype) -> numpy.ndarray:
    """An array of `shape` whose every element is one byte: all strides 0."""
    return numpy.lib.stride_tricks.as_strided(numpy.zeros(1, dtype), shape, (0,) * len(shape))


@pytest.mark.parametrize("shape,dtype", [((65535, 65535), numpy.uint8), ((10**6, 10**6), numpy.uint8),
                                         ((10**6, 10**6), bool), ((20000, 20000, 3), numpy.uint8),
                                         ((1, 65536, 4), numpy.uint8), ((65535, 65535), numpy.uint16),
                                         ((20000, 20000, 3), numpy.float32)])
def test_oversized_views_are_refused_from_their_shape_without_a_copy(shape, dtype):
    height, width = shape[:2]
    tracemalloc.start()
    try:
        with pytest.raises(ValueError) as refused:
            pelorin.clean(broadcast(shape, dtype))
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    # The wording of the decoders for a file of that size.
    assert str(refused.value) == f"the image is too large ({width} x {height} pixels)"
    assert peak < 1 << 20


@pytest.mark.parametrize("kind", ["bool", "grey", "rgb"])
def test_a_broadcast_page_within_the_limits_is_cleaned_as_its_copy(kind):
    row = as_kind((numpy.arange(300) % 40 < 3)[None], kind)
    page = numpy.broadcast_to(row, (200, *row.shape[1:]))
    assert page.strides[0] == 0
    expected = pelorin.clean(numpy.ascontiguousarray(page), threshold="nearest" if kind != "bool" else None)
    result = pelorin.clean(page, threshold="nearest" if kind != "bool" else None)
    assert numpy.array_equal(result.image, expected.image)


def test_options():
    page = numpy.zeros((20, 30), dtype=bool)
    unknown = pelorin.clean(page)
    assert (unknown.dpi, unknown.dpi_used, unknown.dpi_source) == (None, None, "unknown")
    given = pelorin.clean(page, dpi=300)
    assert (given.dpi, given.dpi_used, given.dpi_source) == (300, [300, 300], "option")
    for dpi in (0, -5, float("nan"), "high"):
        with pytest.raises(ValueError, match="dpi"):
            pelorin.clean(page, dpi=dpi)
    with pytest.raises(TypeError, match="unknown option 'treshold'"):
        pelorin.clean(page, treshold=3)
    with pytest.raises(ValueError, match="threshold"):
        pelorin.clean(page, threshold="otsu")
    with pytest.raises(TypeError, match="unknown option 'format'"):
        pelorin.clean(page, format="png")  # a file option; clean writes no file


def test_the_input_array_is_left_alone(pages):
    ink = ink_of(pages[0])
    kept = ink.copy()
    result = pelorin.clean(ink)
    assert numpy.array_equal(ink, kept)
    assert not numpy.shares_memory(result.image, ink)


def test_cleaning_releases_the_gil(pages):
    # With a switch interval longer than the test, a thread that holds the GIL is never
    # made to give it up: the main thread gets to run while the worker is inside
    # clean() only when clean() releases it.
    page = numpy.tile(ink_of(pages[0]), (4, 4))
    worker = threading.Thread(target=lambda: [pelorin.clean(page) for _ in range(3)])
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        turns = 0
        worker.start()
        while worker.is_alive():
            turns += 1
            time.sleep(0.001)
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    assert turns >= 10


def test_threads_clean_pages_side_by_side(pages, tool_outputs):
    results = {}

    def clean(page):
        results[page] = pelorin.clean(ink_of(page), dpi=PAGE_DPI).image

    threads = [threading.Thread(target=clean, args=(page,)) for page in pages]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for page in pages:
        assert numpy.array_equal(results[page], ink_of(tool_outputs[page]))



def test_exact_gives_what_the_tool_gives_with_exact(pages, tmp_path):
    run_tool(pages[:1], tmp_path, "--exact")
    result = pelorin.clean(ink_of(pages[0]), dpi=PAGE_DPI, exact=True)
    assert numpy.array_equal(result.image, ink_of(tmp_path / (pages[0].stem + "-clean.png")))
