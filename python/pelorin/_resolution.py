"""The one reading of the keyword ``dpi``, for pages in memory and for files alike.

It takes a number (both axes), the text "N" or "XxY" as the tool's --dpi, or a pair
(x, y): x across, y down, each from the tool's lowest to its highest resolution.
"""
from __future__ import annotations

import numbers
from typing import Any, Optional

from . import _pelorin

Resolution = tuple[float, float]


def _number(value: Any) -> Optional[float]:
    if isinstance(value, bool):
        return None
    if isinstance(value, numbers.Real):
        return float(value)
    if isinstance(value, str):
        try:
            return float(value)
        except ValueError:
            return None
    return None


def _axes(value: Any) -> Optional[tuple[Optional[float], Optional[float]]]:
    if isinstance(value, str):
        across, by, down = value.partition("x")
        return _number(across), _number(down if by else across)
    if isinstance(value, (bytes, bytearray)):
        return None
    try:
        x, y = value
    except (TypeError, ValueError):
        number = _number(value)
        return (number, number) if number is not None else None
    return (None, None) if isinstance(x, str) or isinstance(y, str) else (_number(x), _number(y))


def resolution(value: Any) -> Optional[Resolution]:
    """``dpi`` as the pair (across, down), or None when it was not given.

    Raises ValueError naming the keyword for any other value, and with the range for an
    axis outside it.
    """
    if value is None:
        return None
    axes = _axes(value)
    if axes is None or None in axes:
        raise ValueError(f"dpi must be a number of dots per inch, the text 'N' or 'XxY', or a pair (x, y), "
                         f"not {value!r}")
    low, high = _pelorin.DPI_RANGE
    if not all(low <= axis <= high for axis in axes):  # NaN fails too
        raise ValueError(f"dpi must be from {low} to {high} dots per inch on each axis, not {value!r}")
    return axes[0], axes[1]


def file_resolution(value: Any) -> Optional[str]:
    """``dpi`` for a file, as the tool's --dpi value "XxY", or None when not given.

    The tool's --dpi takes whole dots per inch, so a fraction is refused rather than
    rounded; 150.0 is 150.
    """
    axes = resolution(value)
    if axes is None:
        return None
    if not all(axis.is_integer() for axis in axes):
        raise ValueError(f"dpi for a file must be whole dots per inch on each axis (as the tool's --dpi), "
                         f"not {value!r}")
    return f"{int(axes[0])}x{int(axes[1])}"


def file_options(options: dict[str, Any]) -> dict[str, Any]:
    """`options` of clean_file with dpi in the spelling the tool's --dpi takes."""
    if options.get("dpi") is None:
        return options
    return {**options, "dpi": file_resolution(options["dpi"])}
