#!/usr/bin/python3
"""Lumivue's calibration, ruler and object dialogs used as a person uses them.

The program of the build runs from a fresh program folder under Xvfb with a window manager,
driven by real X input (xdotool) through its own menus and windows: a line drawn on a
picture, a calibration line drawn with the mouse and confirmed with Space, the set-calibration
dialog answered from the keyboard, the calibration list and the result bar showing the new
calibration; then Choose Calibration, Print at Fixed Magnification followed by a print into a
PDF file, Measuring Ruler Settings, Counter Settings, Scale Bar, the arrow's style popup and the
file information of the canvas's context menu each open their window. Over live video of the
simulated camera: Full Screen Video covers the screen, Enter there takes a snapshot and H shows
the key help, Escape brings the video back; Snapshot Settings switches to user naming and the
next snapshot asks for its name and takes it. Every dialog is judged from a screenshot (kept in
the output folder): shown, not blank, with its controls drawn.

usage: lumivue_dialogs_scenario.py <folder of the built program> <output folder>
Exits 77 (a skip) when Xvfb, the window manager, xdotool or pdftoppm is missing.
"""

import configparser
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumivue_scenario as base  # noqa: E402

# Places in the main window (client coordinates) at the layout of a fresh program folder.
MENU_MEASURE, MENU_SETTINGS = (110, 11), (342, 11)
MEASURE_ITEMS = {"calibrate": (136, 121), "choose": (136, 143), "arrow": (136, 499),
                 "scale bar": (136, 521), "counter": (136, 611)}
ITEM_RULER_SETTINGS = (417, 209)
ITEM_SCALE_PRINT = (117, 345)
# The calibration list of the measurement tool bar.
CALIBRATION_COMBO = (66, 52, 160, 66)
# The word in the set-calibration dialog's name box, in its client coordinates.
NAME_WORD = (115, 30)
LENGTH_WORD = (115, 64)
# The ruler dialog's "Show measuring ruler" check box, in its client coordinates.
SHOW_RULER = (27, 20)
# The first row of a dialog's calibration list, in the dialog's client coordinates.
FIRST_LIST_ROW = (60, 42)
# Live video: Measure > Live Measurement, Video > Full Screen Video, Settings > Snapshot
# Settings.
ITEM_OPEN_VIDEO, ITEM_CLOSE_VIDEO = (107, 33), (107, 54)
ITEM_LIVE_MEASURE = (136, 635)
ITEM_FULL_SCREEN = (107, 325)
ITEM_SNAPSHOT_SETTINGS = (417, 167)
# The snapshot settings dialog's "User-named" button as fractions of its client area.
USER_NAMED = (127 / 220, 63 / 124)
# The name the user gives the snapshot.
SNAPSHOT_NAME = "scenario-shot"
# The calibration line, as fractions of the picture shown, and its length in micrometres.
CALIBRATION_LINE = (0.2, 0.3, 0.7, 0.3)
CALIBRATION_LENGTH = 100


class DialogScenario(base.Scenario):
    def measure_menu(self, item):
        self.menu(MENU_MEASURE)
        self.choose(MEASURE_ITEMS[item])

    def picture_point(self, image, fx, fy):
        left, top, right, _ = self.picture_box(image)
        width = right - left
        height = width * base.PICTURE_SIZE[1] // base.PICTURE_SIZE[0]
        return left + int(fx * width), top + int(fy * height)

    def result_row(self):
        fx, fy = self.screen.origin(self.frame)
        r = base.RESULT_FIRST_ROW
        return fx + r[0], fy + r[1], fx + r[2] + 100, fy + r[3]

    def calibrate(self):
        """A calibration line with the mouse, Space, and the set-calibration dialog answered;
        the calibration list and the result bar change with the new calibration."""
        image = self.screen.grab()
        combo_box = self.frame_box(CALIBRATION_COMBO)
        combo_before = image.crop(combo_box)
        row_before = image.crop(self.result_row())
        self.measure_menu("calibrate")
        start = self.picture_point(image, *CALIBRATION_LINE[:2])
        end = self.picture_point(image, *CALIBRATION_LINE[2:])
        self.screen.click(*start)
        self.screen.xdo("mousemove", (start[0] + end[0]) // 2, start[1])
        self.screen.click(*end)
        self.screen.key("space")
        window = self.dialog("Set Calibration", "set-calibration")
        # The name box opens at "Name": a double click on the word selects it for replacing.
        x, y = self.screen.origin(window)
        self.screen.click(x + NAME_WORD[0], y + NAME_WORD[1], repeat=2)
        self.screen.type("Scenario")
        self.screen.click(x + LENGTH_WORD[0], y + LENGTH_WORD[1], repeat=2)
        self.screen.key("shift+End")
        self.screen.type(str(CALIBRATION_LENGTH))
        self.screen.key("Return")
        self.wait_active(base.TITLE)
        table = os.path.join(self.program, "scale.ini")
        base.wait_for(lambda: os.path.exists(table), "scale.ini")
        ini = configparser.ConfigParser(interpolation=None)
        ini.optionxform = str
        ini.read(table, encoding="utf-8")
        entry = ini["scl_1"]
        if entry["Name"] != "Scenario" or entry["Unit"] != "\u03bcm":
            raise base.Failure("the calibration was stored as %s" % dict(entry))
        if not 0.0 < float(entry["Value"]) < 1.0:
            raise base.Failure("the calibration's value is %s" % entry["Value"])
        self.wait_screen(lambda im: im.crop(combo_box) != combo_before and
                         im.crop(self.result_row()) != row_before,
                         "the calibration list and the result bar with the calibration",
                         "calibrated")

    def choose_calibration(self):
        self.measure_menu("choose")
        self.dialog("Choose Calibration", "choose-calibration")
        self.screen.key("Escape")
        self.wait_active(base.TITLE)

    def scale_print(self, line):
        self.menu(base.MENU_FILE)
        self.choose(ITEM_SCALE_PRINT)
        window = self.dialog("Print at Fixed Magnification", "scale-print")
        x, y = self.screen.origin(window)
        self.screen.click(x + FIRST_LIST_ROW[0], y + FIRST_LIST_ROW[1])
        self.screen.key("Return")
        self.wait_active(base.TITLE)
        self.print_shown(line)

    def print_shown(self, line):
        """The print command into a PDF file; the page holds the picture."""
        self.menu(base.MENU_FILE)
        self.screen.key("p")
        self.wait_active("Print")
        dialog = self.screen.windows("Print")[0]
        x, y = self.screen.origin(dialog)
        field = base.PRINT_OUTPUT_FIELD
        self.screen.click(x + field[0], y + field[1])
        pdf = os.path.join(self.workdir, "calibrated.pdf")
        below = (x + 10, y + field[1] + 15, x + 330, y + field[1] + 60)
        before = self.screen.grab().crop(below)
        self.screen.key("ctrl+a")
        self.screen.type(pdf)
        base.wait_for(lambda: self.screen.grab().crop(below) == before, "the completions")
        self.screen.key("Return")
        self.wait_active(base.TITLE)
        base.wait_for(lambda: os.path.exists(pdf) and base.pdf_complete(pdf), "the PDF")
        shutil.copy2(pdf, self.outdir)

    def ruler_settings(self):
        self.menu(MENU_SETTINGS)
        self.choose(ITEM_RULER_SETTINGS)
        window = self.dialog("Measuring Ruler Settings", "ruler-settings")
        x, y = self.screen.origin(window)
        self.screen.click(x + SHOW_RULER[0], y + SHOW_RULER[1])
        # Escape ends it as its close box does.
        self.screen.key("Escape")
        self.wait_active(base.TITLE)
        config = configparser.ConfigParser(interpolation=None, strict=False)
        config.read(os.path.join(self.program, "Config.ini"), encoding="utf-8")
        if config.get("Ruler", "Show", fallback="") != "1":
            raise base.Failure("the ruler was not switched on")

    def object_dialogs(self):
        for item, title, name in (("counter", "Custom Counter", "counter"),
                                  ("scale bar", "Set Scale Bar", "scale-bar")):
            self.measure_menu(item)
            self.dialog(title, name)
            self.screen.key("Escape")
            self.wait_active(base.TITLE)

    def arrow_popup(self):
        """The arrow tool opens its style popup, which has no caption; it becomes the active
        window."""
        self.measure_menu("arrow")

        def popup():
            self.alive()
            active = self.screen.run("xdotool", "getactivewindow").strip()
            return int(active) if active and int(active) != self.frame else None
        self.dialog("", "arrow-popup", window=base.wait_for(popup, "the arrow style popup"))

    def shown_picture(self):
        """A screenshot once the view shows the picture: after a dialog closes, the view may
        not have painted yet."""
        def grab():
            image = self.screen.grab()
            return image if self.picture_box(image) is not None else None
        return base.wait_for(grab, "the picture shown")

    def file_information(self):
        image = self.shown_picture()
        x, y = self.picture_point(image, 0.5, 0.15)
        self.screen.click(x, y, button=3)
        base.wait_for(lambda: self.screen.grab().crop((x, y, x + 150, y + 60)) !=
                      image.crop((x, y, x + 150, y + 60)), "the context menu")
        # "File Information" is the menu's last item.
        self.screen.key("Up")
        self.screen.key("Return")
        self.dialog("File Information", "file-information")
        self.screen.key("Return")
        self.wait_active(base.TITLE)

    # --- live video: full screen, its key help, snapshot settings, a named snapshot -----
    def view_middle(self, image):
        left, top, _, _ = self.frame_box()
        return image.crop((left + 300, top + 250, left + 700, top + 550))

    def background_share(self, image):
        """The share of the view's middle that shows the empty view's grey background."""
        middle = self.view_middle(image)
        grey = sum(count for count, colour in middle.getcolors(400 * 300)
                   if base.close_to(colour, (192, 192, 192), 6))
        return grey / (400 * 300)

    def live_shown(self, image):
        """The simulated camera's stripes over the view's middle."""
        low, high = self.view_middle(image).convert("L").getextrema()
        return low < 40 and high > 215 and self.background_share(image) < 0.2

    def photo_names(self):
        return set(os.listdir(self.photos))

    def full_screen(self):
        """Live video without live measurement moved into the full-screen window; Enter takes
        a snapshot and the window stays, H shows the key help, Escape brings the video back
        into the view."""
        self.menu(base.MENU_VIDEO)
        self.choose(ITEM_OPEN_VIDEO)
        self.wait_screen(self.live_shown, "live video", "live")
        self.measure_menu_item(ITEM_LIVE_MEASURE)
        # The menu bar's face colour, read while the bar shows: a screenshot taken after the
        # command could already show the full-screen window, or a menu title still highlighted.
        menu_bar = self.frame_box((0, 0, 400, 20))
        bar = self.screen.grab().crop(menu_bar)
        face = max(bar.getcolors(bar.width * bar.height))[1]
        self.menu(base.MENU_VIDEO)
        self.choose(ITEM_FULL_SCREEN)

        def covered(image):
            # The stripes over the whole screen, the main window's menu bar hidden.
            region = image.crop(menu_bar)
            shown = sum(n for n, colour in region.getcolors(region.width * region.height)
                        if colour == face)
            low, high = image.crop((0, 0, 1280, 1024)).convert("L").getextrema()
            return shown < 0.2 * region.width * region.height and low < 40 and high > 215
        self.wait_screen(covered, "the full-screen video", "full-screen")
        shots = self.photo_names()
        self.screen.key("Return")
        base.wait_for(lambda: self.photo_names() - shots, "the full-screen snapshot")
        # The window stays: the video still covers the main window. (Its red "saved" text is
        # drawn into the window's image, which the next video frame paints over.)
        self.wait_screen(covered, "the full-screen video after the snapshot",
                         "full-screen-snapshot")
        self.screen.key("h")
        self.dialog("Full-Screen Keys", "full-screen-keys")
        self.screen.key("Return")
        base.wait_for(lambda: not self.screen.windows("Full-Screen Keys"), "the key help to close")
        self.screen.key("Escape")
        self.wait_screen(self.live_shown, "live video back in the view", "live-again")
        # The hidden full-screen window leaves no X window active; the user clicks the main
        # window.
        self.screen.xdo("windowactivate", "--sync", self.frame)
        self.wait_active(base.TITLE)
        self.measure_menu_item(ITEM_LIVE_MEASURE)

    def measure_menu_item(self, item):
        self.menu(MENU_MEASURE)
        self.choose(item)

    def named_snapshot(self):
        """Snapshot settings switched to user naming; the next snapshot asks for its name and
        the file takes it."""
        self.menu(MENU_SETTINGS)
        self.choose(ITEM_SNAPSHOT_SETTINGS)
        window = self.dialog("Snapshot Settings", "snapshot-settings")
        x, y = self.screen.origin(window)
        w, h = self.size(window)
        self.screen.click(x + int(USER_NAMED[0] * w), y + int(USER_NAMED[1] * h))
        self.screen.key("Return")
        self.wait_active(base.TITLE)
        self.menu(base.MENU_VIDEO)
        self.choose(base.ITEM_SNAPSHOT)
        self.dialog("Name Picture", "name-snapshot")
        self.screen.type(SNAPSHOT_NAME)
        self.screen.key("Return")
        self.wait_active(base.TITLE)
        named = base.wait_for(lambda: [n for n in self.photo_names()
                                       if os.path.splitext(n)[0] == SNAPSHOT_NAME],
                              "the named snapshot")[0]
        if [n for n in self.photo_names() if n.startswith("ShotPictemp_0")]:
            raise base.Failure("the temporary snapshot %s stayed beside it" % named)
        self.menu(base.MENU_VIDEO)
        self.choose(ITEM_CLOSE_VIDEO)
        self.wait_screen(lambda image: self.background_share(image) > 0.6, "the video closed",
                         "closed-video")

    def steps(self):
        self.open_pictures()
        line = self.draw_line()
        self.calibrate()
        self.choose_calibration()
        self.scale_print(line)
        self.ruler_settings()
        self.object_dialogs()
        self.file_information()
        self.arrow_popup()
        # Escape hides the popup; the main window is active again.
        self.screen.key("Escape")
        self.wait_active(base.TITLE)
        self.full_screen()
        self.named_snapshot()
        self.exit_program()


def main():
    return base.run_scenario("lumivue_dialogs_scenario", DialogScenario)


if __name__ == "__main__":
    sys.exit(main())
