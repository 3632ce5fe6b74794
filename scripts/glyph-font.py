#!/usr/bin/env python3
"""Writes interface/frame/glyphFaces.ts: the few symbols of the interface that neither
Arial (Liberation Sans) nor the sans-serif fallback (DejaVu Sans) of a fresh Debian
machine can draw, each cut out of a Noto font (SIL Open Font License 1.1, see
interface/frame/glyphFaces.LICENSE.txt) as a small WOFF face.

Needs Debian's python3-fonttools, fonts-noto-core and fonts-noto-cjk; run it again
whenever the interface starts using another such symbol:
    python3 scripts/glyph-font.py [font folder, /usr/share/fonts by default]
"""
import base64
import io
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

fonts = Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts")
# Symbol, its source font and the face index inside a collection.
glyphs = [
    ("\u2315", "truetype/noto/NotoSansSymbols-Regular.ttf", 0),  # ⌕
    ("\u2316", "truetype/noto/NotoSansSymbols2-Regular.ttf", 0),  # ⌖
    ("\uff0b", "opentype/noto/NotoSansCJK-Regular.ttc", 0),  # ＋
]


def face(char: str, source: Path, number: int) -> str:
    options = subset.Options()
    options.flavor = "woff"
    options.hinting = False
    options.desubroutinize = True
    options.layout_features = []
    options.name_IDs = [1, 2]
    options.drop_tables += ["DSIG", "GDEF", "GPOS", "GSUB", "VORG", "vhea", "vmtx"]
    font = TTFont(source, fontNumber=number, lazy=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(char)])
    subsetter.subset(font)
    out = io.BytesIO()
    font.flavor = "woff"
    font.save(out)
    return base64.b64encode(out.getvalue()).decode("ascii")


lines = [
    "// Written by scripts/glyph-font.py; do not edit. Each face draws one symbol (its range).",
    "export const glyphFaces: readonly { range: string; woff: string }[] = [",
]
for char, path, number in glyphs:
    lines.append(f'  {{ range: "U+{ord(char):04X}", woff: "{face(char, fonts / path, number)}" }},')
lines.append("];")
target = Path(__file__).resolve().parent.parent / "interface/frame/glyphFaces.ts"
target.write_text("\n".join(lines) + "\n", encoding="utf-8")
print(f"{target}: {target.stat().st_size} bytes")
