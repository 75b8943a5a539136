"""The spellings of the keyword ``dpi`` that only Python has: numbers of any numeric
type and pairs (x, y), x across and y down, become the text of --dpi ("N" or "XxY"),
which the compiled core reads by the option table for pages and files alike. Anything
else reaches the core as it is, to be refused there in the table's words.
"""
from __future__ import annotations

import numbers
from typing import Any, Optional


def _figure(value: Any) -> Optional[str]:
    """A number as --dpi spells it (a whole one without a fraction), or None."""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        return None
    number = float(value)
    return str(int(number)) if number.is_integer() else repr(number)


def spelling(value: Any) -> Any:
    """``dpi`` as the text of --dpi when it is a number or a pair of numbers, else as given."""
    if value is None or isinstance(value, (str, bytes, bytearray, bool)):
        return value
    if isinstance(value, numbers.Real):
        return _figure(value)
    try:
        across, down = value
    except (TypeError, ValueError):
        return value
    figures = (_figure(across), _figure(down))
    return value if None in figures else "x".join(figures)


def spelled(options: dict[str, Any]) -> dict[str, Any]:
    """`options` with dpi, when given, spelled for the core."""
    if options.get("dpi") is None:
        return options
    return {**options, "dpi": spelling(options["dpi"])}
