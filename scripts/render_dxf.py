"""Renders a DXF file to a PNG picture with ezdxf's drawing add-on and
matplotlib, texts in IPA Gothic so that Japanese shows.

    /usr/bin/python3 render_dxf.py IN.dxf OUT.png [WIDTH_PIXELS]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib import font_manager  # noqa: E402

import ezdxf  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402
from ezdxf.tools import fonts  # noqa: E402

JAPANESE_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


def main(source, target, width=4000):
    # The stand-in's text style names the font file ipag.ttf; tell ezdxf
    # (whose font list comes from elsewhere) and matplotlib where it is.
    font_manager.fontManager.addfont(JAPANESE_FONT)
    matplotlib.rcParams["font.family"] = "IPAGothic"
    fonts.load()
    fonts.font_face_cache["ipag.ttf"] = fonts.FontFace("ipag.ttf", "IPAGothic", "normal", "normal", "normal")
    doc = ezdxf.readfile(source)
    msp = doc.modelspace()
    fig = plt.figure()
    ax = fig.add_axes([0, 0, 1, 1])
    paper = LayoutProperties.from_layout(msp)
    paper.set_colors(bg="#FFFFFF")  # on white, colour 7 draws black
    Frontend(RenderContext(doc), MatplotlibBackend(ax)).draw_layout(msp, finalize=True, layout_properties=paper)
    # The back-end has given the figure the drawing's proportions: scale it
    # to the width asked for.
    dpi = 100
    w, h = fig.get_size_inches()
    fig.set_size_inches(width / dpi, width / dpi * h / w)
    fig.savefig(target, dpi=dpi, facecolor="white")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], *(int(a) for a in sys.argv[3:4]))
