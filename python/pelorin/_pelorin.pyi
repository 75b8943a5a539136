"""The compiled core of pelorin; use the functions of the package pelorin."""
import os
from typing import Any, Union

import numpy

class Error(RuntimeError):
    """A page that the rake engine could not clean; the message says why."""

# (image, removed_pixels, combs, dpi)
PageTuple = tuple[numpy.ndarray, int, list[dict[str, Any]], float | None]

# The lowest and highest dpi on an axis.
DPI_RANGE: tuple[int, int]

def clean(image: Any, options: dict[str, Any], tags: tuple[float, float] = (0.0, 0.0)) -> PageTuple: ...
def check_array_size(height: int, width: int) -> None: ...
FileName = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

def clean_file(path: FileName, options: dict[str, Any]) -> tuple[list[PageTuple], list[str]]: ...
def plan_output(path: FileName, options: dict[str, Any]) -> str: ...
def check_options(options: dict[str, Any]) -> None: ...
def format_summary(files: int, pages: int, removed_pixels: int, failures: int, seconds: float) -> str: ...
def terminal_text(text: str | bytes) -> str: ...
