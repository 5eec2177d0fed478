#!/usr/bin/python3
"""Live measurement over the video, as a person does it.

The program of the build runs from a fresh program folder on the default simulated camera under
Xvfb with a window manager. Live video starts with Ctrl+Q (live measurement is on by default),
the line tool is chosen from the measurement tool bar and a line is drawn with the mouse over
the video. The screen is taken with ImageMagick's import; compare counts its pixels: the
overlay's key colour RGB(255,157,0) must show nowhere (it lets the video through), the
camera's stripes must show beside the line, and the line must show on top of the video.

usage: lumivue_overlay_scenario.py <folder of the built program> <output folder>
Exits 77 (a skip) when Xvfb, the window manager, xdotool, import or compare is missing.
"""

import os
import shutil
import subprocess
import sys
import traceback

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumivue_scenario as base  # noqa: E402

TOOLS = base.TOOLS + ("import", "compare")
KEY = "rgb(255,157,0)"
# The live picture of the default camera (1280 x 1024 shown 801 pixels wide) in the main window's
# client coordinates, from its top edge to the status bar. The small white bar with coloured
# edges that runs along the top edge is the simulated camera's sequence mark, drawn into every
# frame a little further right (it is in the snapshots too), not an overlay window.
LIVE_PICTURE = (77, 73, 878, 714)
# The look of the line tool's button: its image's blue while enabled (grey while disabled), and
# the light fill of a chosen tool.
TOOL_BLUE = (0, 64, 192)
CHOSEN_FILL = (227, 227, 227)


class OverlayScenario(base.Scenario):
    def grab_with_import(self, name):
        """The whole screen through ImageMagick's import, kept as the next step's picture."""
        self.step += 1
        path = os.path.join(self.outdir, "%02d-%s.png" % (self.step, name))
        subprocess.run(["import", "-window", "root", path], env=self.screen.env, check=True)
        return path

    def differing(self, path, box, colour, fuzz="8%"):
        """How many pixels of box in the picture at path differ from colour (compare's AE)."""
        left, top, right, bottom = box
        geometry = "%dx%d+%d+%d" % (right - left, bottom - top, left, top)
        crop = path + ".crop.png"
        subprocess.run(["convert", path, "-crop", geometry, "+repage", crop], check=True)
        done = subprocess.run(["compare", "-metric", "AE", "-fuzz", fuzz, crop,
                               "-size", "%dx%d" % (right - left, bottom - top),
                               "xc:" + colour, "null:"], capture_output=True, text=True)
        os.remove(crop)
        if done.returncode not in (0, 1):
            raise base.Failure("compare failed: " + done.stderr)
        return int(float(done.stderr.split()[0])), (right - left) * (bottom - top)

    def line_tool_shows(self, image, colour, least):
        """True when at least the share least of the line tool button's pixels has colour."""
        x, y = self.at(base.LINE_TOOL)
        button = image.crop((x - 8, y - 8, x + 8, y + 8))
        near = sum(1 for pixel in button.getdata() if base.close_to(pixel, colour, 8))
        return near >= least * button.width * button.height

    def live_line(self):
        self.screen.key("ctrl+q")
        left, top, _, _ = self.frame_box()
        middle = (left + 300, top + 250, left + 700, top + 550)

        def live(image):
            low, high = image.crop(middle).convert("L").getextrema()
            return low < 40 and high > 215
        self.wait_screen(live, "live video", "live")
        start = (left + 300, top + 300)
        end = (left + 700, top + 300)
        # As a person does: the tool is taken once its button shows it enabled, and the line is
        # drawn once the button shows the tool chosen.
        self.wait_screen(lambda image: self.line_tool_shows(image, TOOL_BLUE, 0.05),
                         "the line tool enabled over the live video", "tool-enabled")
        self.click(base.LINE_TOOL)
        self.wait_screen(lambda image: self.line_tool_shows(image, CHOSEN_FILL, 0.4),
                         "the line tool chosen", "tool-chosen")
        self.screen.click(*start)
        self.screen.xdo("mousemove", 500 + left, 300 + top)
        self.screen.click(*end)
        line_box = (left + 500, top + 298, left + 690, top + 303)

        def drawn(image):
            return base.has_dark(image, line_box, 40)
        self.wait_screen(drawn, "the line over the live video", "line-over-video")
        shot = self.grab_with_import("import")
        # The whole live picture, its top edge with the camera's sequence mark too.
        picture = self.frame_box(LIVE_PICTURE)
        keyed, total = self.differing(shot, picture, KEY, fuzz="3%")
        if keyed != total:
            raise base.Failure("%d pixels of the live picture show the key colour" %
                               (total - keyed))
        # The stripes of the pattern's bottom row, away from the line and its label.
        below = (left + 480, top + 590, left + 860, top + 650)
        with Image.open(shot) as image:
            low, high = image.convert("L").crop(below).getextrema()
        if low > 40 or high < 215:
            raise base.Failure("the camera's stripes do not show through the overlay")
        # The line is one pixel thick: nearly every column of its box has a dark pixel.
        not_black, along = self.differing(shot, line_box, "black", fuzz="25%")
        columns = line_box[2] - line_box[0]
        if along - not_black < columns * 8 // 10:
            raise base.Failure("the line is not on top of the video (%d dark pixels along %d "
                               "columns)" % (along - not_black, columns))

    def run(self):
        self.install()
        self.screen = base.Screen(self.outdir)
        try:
            self.start()
            self.wait_main_window()
            self.live_line()
            self.screen.key("ctrl+w")
            self.exit_program()
        finally:
            if self.process and self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            self.screen.close()
            shutil.rmtree(self.workdir, ignore_errors=True)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return base.SKIP
    bindir, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    try:
        OverlayScenario(bindir, outdir).run()
    except base.Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
