"""Files cut short: clean_file raises OSError naming them truncated or corrupt, and with
partial=True cleans what was decoded with a UserWarning where a format allows it;
never a silent result."""
from __future__ import annotations

import warnings

import numpy
import pytest
from PIL import Image

import pelorin

# Format, PIL's save arguments, and whether the rows before the cut can be kept.
CASES = [
    ("jpg", {"quality": 95}, True),
    ("png", {}, True),
    ("gif", {}, True),
    ("bmp", {}, False),
    ("tif", {}, True),
]


def cut_file(folder, extension, save_options):
    """A grainy grey page saved as `extension` and cut to 60 % of its bytes."""
    grain = numpy.random.default_rng(1).integers(0, 40, (600, 800), dtype=numpy.uint8)
    whole = folder / f"whole.{extension}"
    Image.fromarray(grain + 180).save(whole, **save_options)
    data = whole.read_bytes()
    cut = folder / f"cut.{extension}"
    cut.write_bytes(data[: len(data) * 6 // 10])
    return cut


@pytest.mark.parametrize("extension, save_options, kept", CASES)
def test_a_cut_file_raises_or_with_partial_warns(tmp_path, extension, save_options, kept):
    cut = cut_file(tmp_path, extension, save_options)
    with pytest.raises(OSError, match="truncated or corrupt"):
        pelorin.clean_file(cut, out=tmp_path / "strict.png")
    assert not (tmp_path / "strict.png").exists()

    if not kept:
        with pytest.raises(OSError, match="truncated or corrupt"):
            pelorin.clean_file(cut, out=tmp_path / "partial.png", partial=True)
        return
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        results = pelorin.clean_file(cut, out=tmp_path / "partial.png", partial=True)
    assert len(results) == 1 and results[0].image.shape == (600, 800)
    assert [w.category for w in caught] == [UserWarning]
    assert "only the part that was decoded is cleaned" in str(caught[0].message)
    assert "truncated or corrupt" in str(caught[0].message)


def test_the_command_line_fails_a_cut_file_or_with_partial_warns(tmp_path, capsys):
    from pelorin.__main__ import main

    cut = cut_file(tmp_path, "jpg", {"quality": 95})
    assert main(["-q", "-d", str(tmp_path / "strict"), str(cut)]) == 1
    assert "truncated or corrupt" in capsys.readouterr().err
    assert not (tmp_path / "strict" / "cut-clean.png").exists()

    assert main(["-q", "--partial", "-d", str(tmp_path / "partial"), str(cut)]) == 0
    err = capsys.readouterr().err
    assert "pelorin: warning: " in err and "only the part that was decoded is cleaned" in err
    assert (tmp_path / "partial" / "cut-clean.png").exists()
