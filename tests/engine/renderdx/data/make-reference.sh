#!/bin/sh
# Draws the cells of RenderDXDrawPixelTest on the headless device and writes the
# reference image they are compared with. Run from the top of the tree after a
# test build; look at the image before committing it.
set -e
build=${1:-build/test}
TOLVAR_NO_MESSAGEBOX=1 TOLVAR_WRITE_REFERENCE="$PWD/tests/engine/renderdx/data/DrawCells.hex" \
    "$build/gl_tests" --gtest_filter=RenderDXDrawPixels.CellsMatchTheirFormulasAndTheReference
