"""PDF inputs: pelorin.clean_file and python3 -m pelorin clean a PDF's pages and write
the same PDF as the command-line tool."""
from __future__ import annotations

import subprocess
import sys

import img2pdf
import pytest
from PIL import Image

import pelorin

from conftest import run_tool


@pytest.fixture
def scan_pdf(pages, tmp_path):
    """Two generated pages as one PDF of Group 4 images, made by img2pdf."""
    tiff = tmp_path / "pages.tif"
    images = [Image.open(page).convert("1") for page in pages[:2]]
    images[0].save(tiff, compression="group4", dpi=(150, 150), save_all=True, append_images=images[1:])
    pdf = tmp_path / "scan.pdf"
    pdf.write_bytes(img2pdf.convert(str(tiff)))
    return pdf, tiff


def test_clean_file_and_the_module_clean_every_page_as_the_tool_does(scan_pdf, tmp_path):
    pdf, tiff = scan_pdf
    results = pelorin.clean_file(pdf, output_dir=tmp_path / "file")
    assert [r.removed_pixels for r in results] == [r.removed_pixels for r in pelorin.clean_file(tiff, output_dir=tmp_path / "tif")]
    assert results[0].output == str(tmp_path / "file" / "scan-clean.pdf")

    run_tool([pdf], tmp_path / "tool")
    completed = subprocess.run([sys.executable, "-m", "pelorin", "-q", "-d", tmp_path / "module", pdf],
                               capture_output=True, text=True)
    assert completed.returncode == 0, completed.stderr
    tool = (tmp_path / "tool" / "scan-clean.pdf").read_bytes()
    assert (tmp_path / "module" / "scan-clean.pdf").read_bytes() == tool
    assert (tmp_path / "file" / "scan-clean.pdf").read_bytes() == tool


def test_an_encrypted_pdf_raises_os_error(scan_pdf, tmp_path):
    pdf, _ = scan_pdf
    encrypted = tmp_path / "encrypted.pdf"
    subprocess.run(["qpdf", "--encrypt", "", "owner", "256", "--", pdf, encrypted], check=True)
    with pytest.raises(OSError, match="encrypted"):
        pelorin.clean_file(encrypted)
    assert not (tmp_path / "encrypted-clean.pdf").exists()
