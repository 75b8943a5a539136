"""Pages in memory as the compiled core takes them: bool or uint8 arrays.

Samples wider than a byte are brought to 8 bits as the tool's decoders bring those of a
file: 16-bit samples to round(v * 255 / 65535), floating-point samples as 0 to 1
(nothing above 0, NaN among it, is black; 1 and above is white). A PIL image becomes
the array of its mode, with the resolution its file gave, both axes, which the core
reads by the tool's rules for tags.
"""
from __future__ import annotations

import math
from typing import Any

import numpy

from . import _pelorin

# The image's own resolution (across, down) for the core; 0 is an axis without a tag.
Tags = tuple[float, float]
NO_TAGS: Tags = (0.0, 0.0)

_SIXTEEN_BIT_MODES = ("I;16", "I;16L", "I;16B", "I;16N")


def _check_size(height: int, width: int) -> None:
    """The core's size check, from the shape alone, before wide samples are copied."""
    _pelorin.check_array_size(height, width)


def _from_sixteen_bits(samples: numpy.ndarray) -> numpy.ndarray:
    wide = numpy.clip(samples, 0, 65535).astype(numpy.uint32)
    return ((wide * 255 + 32767) // 65535).astype(numpy.uint8)


def _from_floats(samples: numpy.ndarray) -> numpy.ndarray:
    # In double precision, as the decoder scales a single-precision sample.
    wide = numpy.nan_to_num(samples.astype(numpy.float64), nan=0.0)
    scaled = numpy.floor(numpy.clip(wide, 0.0, 1.0) * 255 + 0.5)
    return scaled.astype(numpy.uint8)


def byte_array(image: Any) -> Any:
    """`image` with uint16 or floating-point samples as uint8; anything else as it is,
    for the core to take or refuse."""
    if not isinstance(image, numpy.ndarray):
        return image
    wide = image.dtype.kind == "u" and image.dtype.itemsize == 2
    if not (wide or image.dtype.kind == "f"):
        return image
    if image.ndim >= 2:
        _check_size(image.shape[0], image.shape[1])
    return _from_sixteen_bits(image) if wide else _from_floats(image)


def _from_cmyk(image: Any) -> numpy.ndarray:
    """RGB from inks as the tool's JPEG decoder mixes them: (255 - ink) * (255 - black) / 255."""
    inks = 255 - numpy.asarray(image, dtype=numpy.uint16)
    return ((inks[..., :3] * inks[..., 3:] + 127) // 255).astype(numpy.uint8)


def is_pil_image(image: Any) -> bool:
    return (type(image).__module__ or "").startswith("PIL.")


def pil_tags(image: Any) -> Tags:
    """The resolution a PIL image's file gave, across and down; 0 for an axis it did not."""
    dpi = image.info.get("dpi")
    try:
        x, y = (float(axis) for axis in dpi)
    except (TypeError, ValueError, ZeroDivisionError):
        return NO_TAGS
    return tuple(axis if math.isfinite(axis) and axis > 0 else 0.0 for axis in (x, y))


def pil_array(image: Any) -> numpy.ndarray:
    """The pixels of a PIL image of any mode as bool (mode "1", True is ink) or uint8
    grey, RGB or RGBA."""
    _check_size(image.height, image.width)
    mode = image.mode
    transparent = "transparency" in image.info
    if mode == "1":
        return ~numpy.asarray(image, dtype=bool)
    if mode in ("L", "RGB", "RGBA") and not transparent:
        return numpy.asarray(image, dtype=numpy.uint8)
    if mode in _SIXTEEN_BIT_MODES or mode == "I":
        return _from_sixteen_bits(numpy.asarray(image))
    if mode == "F":
        return _from_floats(numpy.asarray(image))
    if mode == "CMYK":
        return _from_cmyk(image)
    if mode == "La":  # Pillow turns premultiplied grey into colour only by way of LA
        image = image.convert("LA")
    try:
        converted = image.convert("RGBA" if transparent or mode[-1] in "Aa" else "RGB")
    except ValueError as error:
        raise ValueError(f"a PIL image of mode {mode} cannot be cleaned: {error}") from None
    return numpy.asarray(converted, dtype=numpy.uint8)
