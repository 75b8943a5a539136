"""The spellings of the keyword ``dpi``, for pages in memory and for files alike.

It takes a number (both axes), the text "N" or "XxY" as the tool's --dpi, or a pair
(x, y): x across, y down. Every one reaches the compiled core as the text of --dpi,
which checks the figures against the option's range.
"""
from __future__ import annotations

import numbers
from typing import Any, Optional


def _figure(value: Any) -> Optional[str]:
    """A number as --dpi spells it: a whole number without a fraction."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        return None
    number = float(value)
    return str(int(number)) if number.is_integer() else repr(number)


def spelling(value: Any) -> Optional[str]:
    """``dpi`` as the text "XxY" or "N", or None when it was not given.

    Raises ValueError naming the keyword for a value that is none of its spellings.
    """
    if value is None or isinstance(value, str):
        return value
    figures: list[Optional[str]] = []
    if not isinstance(value, (bytes, bytearray)):
        try:
            across, down = value
            figures = [_figure(across), _figure(down)]
        except (TypeError, ValueError):
            figures = [_figure(value)]
    if not figures or None in figures:
        raise ValueError(f"dpi must be a number of dots per inch, the text 'N' or 'XxY', or a pair (x, y), "
                         f"not {value!r}")
    return "x".join(figures)


def spelled(options: dict[str, Any]) -> dict[str, Any]:
    """`options` with dpi, when given, as the text the core reads."""
    if options.get("dpi") is None:
        return options
    return {**options, "dpi": spelling(options["dpi"])}
