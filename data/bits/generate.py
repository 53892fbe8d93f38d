#!/usr/bin/env python3
"""Draws the pictures of the three colour schemes and writes their colour files.

    python3 data/bits/generate.py [OUTDIR]     (default: this folder)

Needs ImageMagick's `convert` and the DejaVu fonts (fonts-dejavu-core). Every picture is a
24-bit Windows bitmap (BMP3, no alpha). Sizes follow the windows that show them:

  <scheme>_back.bmp      500 x 330  main window: header with the logo (the click zone of the
                                    logo is 6..179 x 6..49), menu column, work area
  <scheme>_smback.bmp    200 x 150  disk-test and folder dialog
  <scheme>_id3back.bmp   300 x 220  ID3 tag dialog
  <scheme>_help.bmp,
  <scheme>_minimize.bmp,
  <scheme>_close.bmp      16 x 14   icons at 444/460/476, 5 on the header's right end
  <scheme>_open.bmp,
  <scheme>_save.bmp       33 x 33   browse icons over the work area

The icons have no transparency, so each is drawn on the flat colour of the picture under it:
the header's right end for the three small icons, the work area for the browse icons.
The colour file holds ControlColour and TextColour as decimal 0x00BBGGRR values.
"""
import os
import subprocess
import sys

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

W, H = 500, 330
HEADER_H = 52          # the menu's first button sits at top 56
MENU_W = 134           # menu buttons: left 2, width 125

SCHEMES = {
    "classic": dict(
        header_l="#173a6e", header_r="#3f72b5", logo="#ffffff", tagline="#cfe0f7",
        emblem="#9cc3f2", emblem_hi="#ffffff", icon="#ffffff", icon_frame="#6d97cf",
        menu_t="#d6e5f7", menu_b="#aac6ea", menu_line="#7fa3d3",
        work="#f3f8ff", work_hi="#ffffff", work_edge="#9db9df", dlg_t="#eaf3ff", dlg_b="#c9defa",
        folder="#e8b84a", folder_dark="#a57a18", disk="#2e4f86", disk_label="#ffffff",
        control=(0xF6, 0xFA, 0xFF), text=(0x0E, 0x22, 0x4A)),
    "nature": dict(
        header_l="#1d4a17", header_r="#3f7d2c", logo="#f6f3dc", tagline="#cfe3bf",
        emblem="#9fd27a", emblem_hi="#f6f3dc", icon="#f6f3dc", icon_frame="#78a862",
        menu_t="#d9ecc8", menu_b="#b3d79a", menu_line="#86b56a",
        work="#f3f8ea", work_hi="#fdfff6", work_edge="#9cc383", dlg_t="#e7f3da", dlg_b="#bfe0a6",
        folder="#d9a441", folder_dark="#8a6216", disk="#2f5e27", disk_label="#f6f3dc",
        control=(0xF4, 0xFA, 0xEC), text=(0x0A, 0x2E, 0x0C)),
    "banana": dict(
        header_l="#f2c21b", header_r="#ffe27a", logo="#4a3200", tagline="#6e5210",
        emblem="#8a6a12", emblem_hi="#fff6c8", icon="#4a3200", icon_frame="#c9a227",
        menu_t="#fff1b8", menu_b="#fde38a", menu_line="#dcb94a",
        work="#fffbe8", work_hi="#fffffa", work_edge="#e0c66a", dlg_t="#fff8d6", dlg_b="#fde9a0",
        folder="#e0a020", folder_dark="#8a5c08", disk="#6b4a0a", disk_label="#fffbe8",
        control=(0xFF, 0xFD, 0xF0), text=(0x3B, 0x29, 0x02)),
}


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def bmp(path):
    # BMP3 is the plain BITMAPINFOHEADER layout every Windows loader reads; TrueColor and no
    # alpha give 24 bits per pixel.
    return ["-alpha", "off", "-type", "TrueColor", "BMP3:" + path]


def back(s, out):
    hx = 400  # the header's gradient ends here, so the icons at 444..492 sit on a flat colour
    convert(
        "-size", f"{W}x{H}", "xc:" + s["work"],
        # header
        "(", "-size", f"{HEADER_H}x{hx}", "gradient:" + s["header_l"] + "-" + s["header_r"],
        "-rotate", "-90", ")", "-geometry", "+0+0", "-composite",
        "-fill", s["header_r"], "-draw", f"rectangle {hx},0 {W - 1},{HEADER_H - 1}",
        "-fill", s["menu_line"], "-draw", f"rectangle 0,{HEADER_H} {W - 1},{HEADER_H + 1}",
        # menu column
        "(", "-size", f"{MENU_W}x{H - HEADER_H - 2}",
        "gradient:" + s["menu_t"] + "-" + s["menu_b"], ")",
        "-geometry", f"+0+{HEADER_H + 2}", "-composite",
        "-fill", s["menu_line"], "-draw", f"rectangle {MENU_W},{HEADER_H + 2} {MENU_W},{H - 1}",
        # work area: brighter towards its top edge behind the page title, flat from y 110 on,
        # where the browse icons (drawn on the flat colour) sit
        "(", "-size", f"{W}x{H}", "xc:" + s["work"],
        "(", "-size", f"{W}x48", "gradient:" + s["work_hi"] + "-" + s["work"], ")",
        "-geometry", f"+0+{HEADER_H + 10}", "-composite",
        "(", "-size", f"{W}x{H}", "xc:black", "-fill", "white",
        "-draw", f"roundrectangle {MENU_W + 12},{HEADER_H + 10} {W - 8},{H - 6} 8,8", ")",
        "-alpha", "off", "-compose", "CopyOpacity", "-composite", ")",
        "-compose", "Over", "-geometry", "+0+0", "-composite",
        # work area frame
        "-fill", "none", "-stroke", s["work_edge"], "-strokewidth", "1",
        "-draw", f"roundrectangle {MENU_W + 12},{HEADER_H + 10} {W - 8},{H - 6} 8,8",
        "-stroke", "none",
        # logo: a disc with a highlight, the name and a tag line, inside 6..179 x 6..49
        "-fill", s["emblem"], "-draw", "circle 25,28 25,11",
        "-fill", s["header_l"], "-draw", "circle 25,28 25,23",
        "-fill", s["emblem_hi"], "-draw", "arc 12,15 38,41 200,250",
        "-fill", s["logo"], "-font", FONT_BOLD, "-pointsize", "25",
        "-annotate", "+48+34", "Velmora",
        "-fill", s["tagline"], "-font", FONT, "-pointsize", "9",
        "-annotate", "+50+46", "data rescue 3.1",
        *bmp(out))


def dialog(s, w, h, out, emblem=None):
    args = ["-size", f"{w}x{h}", "gradient:" + s["dlg_t"] + "-" + s["dlg_b"],
            "-fill", "none", "-stroke", s["work_edge"], "-strokewidth", "1",
            "-draw", f"rectangle 0,0 {w - 1},{h - 1}",
            "-stroke", s["work"], "-draw", f"rectangle 1,1 {w - 2},{h - 2}", "-stroke", "none"]
    if emblem:
        args += ["-fill", s["work_edge"], "-font", FONT_BOLD, "-pointsize", "26",
                 "-annotate", emblem[0], emblem[1]]
    convert(*args, *bmp(out))


def small_icon(s, kind, out):
    draw = {
        "help": ["-fill", s["icon"], "-font", FONT_BOLD, "-pointsize", "12", "-gravity", "center",
                 "-annotate", "+0+0", "?"],
        "minimize": ["-fill", s["icon"], "-draw", "rectangle 4,9 11,10"],
        "close": ["-stroke", s["icon"], "-strokewidth", "2", "-draw", "line 4,3 11,10",
                  "-draw", "line 11,3 4,10"],
    }[kind]
    convert("-size", "16x14", "xc:" + s["header_r"],
            "-fill", "none", "-stroke", s["icon_frame"], "-strokewidth", "1",
            "-draw", "roundrectangle 0,0 15,13 3,3", "-stroke", "none",
            *draw, *bmp(out))


def browse_icon(s, kind, out):
    if kind == "open":
        draw = [
            "-fill", s["folder_dark"], "-draw", "polygon 4,9 13,9 16,12 28,12 28,26 4,26",
            "-fill", s["folder"], "-draw", "polygon 8,15 31,15 27,27 4,27",
            "-fill", "none", "-stroke", s["folder_dark"], "-strokewidth", "1",
            "-draw", "polygon 8,15 31,15 27,27 4,27", "-stroke", "none",
        ]
    else:
        draw = [
            "-fill", s["disk"], "-draw", "roundrectangle 5,5 28,28 2,2",
            "-fill", s["disk_label"], "-draw", "rectangle 9,7 24,15",
            "-fill", s["disk"], "-draw", "rectangle 19,8 22,14",
            "-fill", s["disk_label"], "-draw", "rectangle 9,20 24,28",
            "-fill", s["work_edge"], "-draw", "rectangle 11,22 22,22",
            "-draw", "rectangle 11,25 22,25",
        ]
    convert("-size", "33x33", "xc:" + s["work"], *draw, *bmp(out))


def colour_value(rgb):
    r, g, b = rgb
    return (b << 16) | (g << 8) | r


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    for name, s in SCHEMES.items():
        p = lambda role: os.path.join(out, f"{name}_{role}")
        back(s, p("back.bmp"))
        dialog(s, 200, 150, p("smback.bmp"))
        dialog(s, 300, 220, p("id3back.bmp"), emblem=("+262+212", "\u266b"))
        for kind in ("help", "minimize", "close"):
            small_icon(s, kind, p(kind + ".bmp"))
        for kind in ("open", "save"):
            browse_icon(s, kind, p(kind + ".bmp"))
        with open(p("colours.ini"), "wb") as f:
            f.write(f"{colour_value(s['control'])}\r\n{colour_value(s['text'])}\r\n".encode("ascii"))


if __name__ == "__main__":
    main()
