#!/usr/bin/python3
"""Lumivue used as a person uses it.

The program of the build runs from a fresh program folder on the default simulated camera,
under Xvfb with a window manager, and is driven by real X input (xdotool): pictures opened
through the file dialog, the rulers and live video, a snapshot, Close Video, a line drawn with
the mouse and its row in the result bar, save as, a restart that fills the picture list, a
rename through the picture list's context menu, and a print into a PDF file. Each step is
judged from a screenshot (kept in the output folder), from the files the program writes and,
for the print, from the page that pdftoppm renders. The program must stay alive and exit 0.

usage: lumivue_scenario.py <folder of the built program> <output folder>
Exits 77 (a skip) when Xvfb, the window manager, xdotool or pdftoppm is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

from PIL import Image, ImageGrab

SKIP = 77
TIMEOUT = 40.0
TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "pdftoppm")
TITLE = "Scopyra Viewer"
# The built program's libraries that it loads from its own folder.
LIBRARIES = ("libLan_0.so", "libLan_1.so", "libPixlynx.so", "libPixusb.so", "libusb_camsim.so")
# The test pictures: quadrants of four colours, laid out differently in the PNG and the JPEG.
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
PNG_QUADRANTS = (RED, BLUE, GREEN, YELLOW)  # top left, top right, bottom left, bottom right
JPEG_QUADRANTS = (BLUE, RED, YELLOW, GREEN)
PICTURE_SIZE = (640, 480)
# The print calibration the user chose: 0.2 mm per picture pixel, magnification 1.
PRINT_MM_PER_PIXEL = 0.2

# Places in the main window (client coordinates) at the layout of a fresh program folder.
MENU_FILE, MENU_VIDEO, MENU_VIEW = (18, 11), (57, 11), (392, 11)
ITEM_SNAPSHOT = (107, 77)  # Video > Snapshot to File
VIEW_ITEMS = {"workspace": (447, 119), "data": (447, 141), "rulers": (447, 163)}
LINE_TOOL = (174, 58)
FIRST_THUMBNAIL = (79, 187)
CONTEXT_RENAME = (53, 54)  # from the press that opened the context menu
RESULT_FIRST_ROW = (28, 635, 120, 648)
WORKSPACE = (2, 115, 195, 539)
# The view beside the tool bars, alone and with the workspace and data windows docked.
VIEW_ALONE = (20, 100, 950, 710)
VIEW_DOCKED = (215, 100, 945, 560)
# The output file field of the print dialog, in its client coordinates.
PRINT_OUTPUT_FIELD = (189, 118)


class Failure(Exception):
    pass


def wait_for(condition, what, timeout=TIMEOUT):
    """Polls condition until it returns a true value, which it returns; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


class Screen:
    """An Xvfb server with the window manager on it."""

    def __init__(self, outdir):
        self.log = open(os.path.join(outdir, "x.log"), "w")
        self.manager = None
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp"], pass_fds=(write,), stdout=self.log, stderr=self.log)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        try:
            if not number:
                raise Failure("Xvfb did not start")
            wait_for(self.answers, "the X server")
            self.start_manager()
        except Failure:
            self.close()
            raise

    def answers(self):
        return subprocess.run(["xprop", "-root"], env=self.env, capture_output=True).returncode == 0

    def start_manager(self):
        """Starts the window manager; once more when it ends before it took the screen."""
        for _ in range(3):
            self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                            stdout=self.log, stderr=self.log)
            wait_for(lambda: self.manager_running() or self.manager.poll() is not None,
                     "the window manager")
            if self.manager.poll() is None:
                return
        raise Failure("the window manager does not start")

    def manager_running(self):
        return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

    def close(self):
        for process in (self.manager, self.server):
            if process:
                process.terminate()
                process.wait()
        self.log.close()

    def run(self, *args):
        done = subprocess.run(args, env=self.env, capture_output=True, text=True)
        return done.stdout

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True)

    def grab(self):
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")

    def windows(self, title):
        found = self.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title)
        return [int(w) for w in found.split()]

    def origin(self, window):
        """The screen position of a window's client area."""
        info = self.run("xwininfo", "-id", str(window))
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])

    def wait_window(self, title):
        return wait_for(lambda: self.windows(title), "the window '%s'" % title)[0]

    def click(self, x, y, button=1, repeat=1):
        self.xdo("mousemove", x, y)
        self.xdo("click", "--repeat", repeat, "--delay", 80, button)

    def key(self, *keys):
        self.xdo("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.xdo("type", "--delay", 10, text)


def close_to(colour, wanted, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def is_primary(colour):
    return any(close_to(colour, c, 30) for c in (RED, GREEN, BLUE, YELLOW))


def colour_box(image, box):
    """The bounding box of the quadrant colours within box of image, or None."""
    left, top, right, bottom = box
    xs, ys = [], []
    pixels = image.load()
    for y in range(top, bottom, 2):
        for x in range(left, right, 2):
            if is_primary(pixels[x, y]):
                xs.append(x)
                ys.append(y)
    if len(xs) < 100:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def quadrants_at(image, box):
    """The colours near the four corners of box (a picture, or the part of it shown)."""
    left, top, right, bottom = box
    dx, dy = (right - left) // 10, (bottom - top) // 10
    return tuple(image.getpixel((x, y)) for y in (top + dy, bottom - 1 - dy)
                 for x in (left + dx, right - 1 - dx))


def shows(quadrants, wanted):
    return all(close_to(a, b) for a, b in zip(quadrants, wanted))


def has_dark(image, box, threshold=60):
    region = image.crop(box).convert("L")
    return region.getextrema()[0] < threshold


def shows_line(image, box, line, reach=2):
    """True when the line (its ends as fractions of box) is dark along its far half, away from
    its label at the near end."""
    left, top, right, bottom = box
    x0, y0, x1, y1 = line
    for t in (0.6, 0.7, 0.8, 0.9):
        x = int(left + (x0 + t * (x1 - x0)) * (right - left))
        y = int(top + (y0 + t * (y1 - y0)) * (bottom - top))
        if not has_dark(image, (x - reach, y - reach, x + reach + 1, y + reach + 1)):
            return False
    return True


class Scenario:
    def __init__(self, bindir, outdir):
        self.bindir = bindir
        self.outdir = outdir
        self.workdir = tempfile.mkdtemp(prefix="lumivue-scenario-")
        self.program = os.path.join(self.workdir, "Program")
        self.photos = os.path.join(self.program, "Photos")
        self.screen = None
        self.process = None
        self.frame = None
        self.view = VIEW_ALONE
        self.menu_region = None
        self.step = 0

    # --- the program folder and the program ---------------------------------------------
    def install(self):
        """A program folder as installed: the program, its libraries, its empty folders and
        a print calibration of the user."""
        os.makedirs(self.photos)
        os.makedirs(os.path.join(self.program, "Video Capture"))
        os.makedirs(os.path.join(self.program, "Params", "CMOSE"))
        shutil.copy2(os.path.join(self.bindir, "Lumivue"), self.program)
        for name in LIBRARIES:
            os.symlink(os.path.join(self.bindir, name), os.path.join(self.program, name))
        with open(os.path.join(self.program, "Config.ini"), "w") as config:
            config.write("[Print]\nPScl=1\nPBS=%f\nPUnit=mm\n" % PRINT_MM_PER_PIXEL)
        for folder in ("home", "runtime"):
            os.makedirs(os.path.join(self.workdir, folder), mode=0o700)
        self.png = os.path.join(self.workdir, "quadrants.png")
        self.jpeg = os.path.join(self.workdir, "quadrants.jpg")
        picture(PNG_QUADRANTS).save(self.png)
        picture(JPEG_QUADRANTS).save(self.jpeg, quality=95)

    def start(self):
        env = dict(self.screen.env, HOME=os.path.join(self.workdir, "home"),
                   XDG_RUNTIME_DIR=os.path.join(self.workdir, "runtime"),
                   QT_QPA_PLATFORM="xcb")
        self.log = open(os.path.join(self.outdir, "lumivue.log"), "a")
        self.process = subprocess.Popen([os.path.join(self.program, "Lumivue")], env=env,
                                        cwd=self.workdir, stdout=self.log, stderr=self.log)

    def alive(self):
        if self.process.poll() is not None:
            raise Failure("Lumivue ended with %d" % self.process.returncode)

    def wait_main_window(self):
        self.frame = self.screen.wait_window(TITLE)
        self.screen.xdo("windowactivate", "--sync", self.frame)
        self.wait_active(TITLE)

    def wait_active(self, title):
        def active():
            self.alive()
            return self.screen.run("xdotool", "getactivewindow", "getwindowname").strip() == title
        wait_for(active, "the window '%s' to be active" % title)

    def exit_program(self):
        self.menu(MENU_FILE)
        self.screen.key("x")
        # The question whether to quit; OK is its default button.
        self.wait_active("Scopyra")
        self.screen.key("Return")
        wait_for(lambda: self.process.poll() is not None, "Lumivue to end")
        if self.process.returncode != 0:
            raise Failure("Lumivue exited with %d" % self.process.returncode)
        self.log.close()

    # --- input relative to the main window ---------------------------------------------
    def at(self, point):
        x, y = self.screen.origin(self.frame)
        return x + point[0], y + point[1]

    def click(self, point, button=1, repeat=1):
        self.alive()
        self.screen.click(*self.at(point), button=button, repeat=repeat)

    def menu(self, title):
        """Opens a menu of the menu bar and waits until its popup shows."""
        x, y = self.at(title)
        self.menu_region = (x, y + 20, x + 120, y + 80)
        self.click_and_wait(title, self.menu_region, "the menu to open")

    def choose(self, item):
        """Chooses an item of the open menu and waits until the menu closes."""
        self.click_and_wait(item, self.menu_region, "the menu to close")

    def click_and_wait(self, point, region, what, button=1):
        before = self.screen.grab().crop(region)
        self.click(point, button=button)
        wait_for(lambda: self.screen.grab().crop(region) != before, what)

    def shot(self, name):
        """Keeps a screenshot as the next step's."""
        self.step += 1
        self.screen.grab().save(os.path.join(self.outdir, "%02d-%s.png" % (self.step, name)))

    def frame_box(self, box=(0, 0, 950, 735)):
        x, y = self.screen.origin(self.frame)
        return x + box[0], y + box[1], x + box[2], y + box[3]

    def wait_screen(self, condition, what, name):
        """Waits until condition holds for a screenshot; keeps that screenshot."""
        def check():
            self.alive()
            image = self.screen.grab()
            return image if condition(image) else None
        try:
            image = wait_for(check, what)
        except Failure:
            self.shot(name + "-failed")
            raise
        self.step += 1
        image.save(os.path.join(self.outdir, "%02d-%s.png" % (self.step, name)))
        return image

    def size(self, window):
        info = self.screen.run("xwininfo", "-id", str(window))
        values = dict(line.strip().partition(":")[::2] for line in info.splitlines()
                      if ":" in line)
        return int(values["Width"]), int(values["Height"])

    def dialog(self, title, name, window=None, face_share=0.4):
        """Waits until the dialog is shown and drawn: not blank, with dark text and edges and
        light faces (its most frequent colour, over face_share of it); keeps its screenshot
        and returns its window."""
        if window is None:
            window = self.screen.wait_window(title)
            self.wait_active(title)

        def drawn(image):
            x, y = self.screen.origin(window)
            w, h = self.size(window)
            if w < 60 or h < 40:
                return False
            region = image.crop((x, y, x + w, y + h))
            count, face = max(region.getcolors(w * h))
            grey = max(face) - min(face) < 12 and min(face) > 180
            dark = region.convert("L").getextrema()[0] < 80
            # Mostly the dialog's face colour, with dark text and edges on it.
            return grey and count > face_share * w * h and dark
        self.wait_screen(drawn, "the dialog '%s' drawn" % title, name)
        return window

    def picture_box(self, image):
        return colour_box(image, self.frame_box(self.view))

    def view_shows(self, image, wanted):
        box = self.picture_box(image)
        return box is not None and shows(quadrants_at(image, box), wanted)

    # --- the steps ----------------------------------------------------------------------
    def open_pictures(self):
        self.screen.key("ctrl+o")
        # Mostly the white file list and the light face around it.
        self.dialog("Open", "open-dialog", face_share=0.2)
        self.screen.type('"%s" "%s"' % (os.path.basename(self.png),
                                        os.path.basename(self.jpeg)))
        self.screen.key("Return")
        self.wait_active(TITLE)
        # The last picture opened is shown.
        self.wait_screen(lambda image: self.view_shows(image, JPEG_QUADRANTS),
                         "the JPEG shown after opening both pictures", "opened")

    def toggle_view(self, item):
        self.menu(MENU_VIEW)
        self.choose(VIEW_ITEMS[item])

    def live_video(self):
        self.toggle_view("rulers")
        self.screen.key("ctrl+q")
        left, top, right, bottom = self.frame_box()
        middle = (left + 300, top + 250, left + 700, top + 550)
        ruler = (left + 4, top + 300, left + 14, top + 400)

        def live(image):
            grey = image.crop(middle).convert("L")
            low, high = grey.getextrema()
            # The simulated camera's stripes, and the vertical ruler's white strip.
            # Not the opened picture, whose quadrants also hold dark and bright.
            return (low < 40 and high > 215
                    and image.crop(ruler).convert("L").getextrema()[1] > 240
                    and not self.view_shows(image, JPEG_QUADRANTS))
        self.wait_screen(live, "live video with the rulers", "live")

    def snapshot(self):
        self.menu(MENU_VIDEO)
        self.choose(ITEM_SNAPSHOT)
        shot = wait_for(lambda: [n for n in os.listdir(self.photos) if n.startswith("Shot_")],
                        "the snapshot file")[0]
        path = os.path.join(self.photos, shot)
        # The file is complete once it opens with its frame size.
        wait_for(lambda: readable(path), "the snapshot to be written")
        with Image.open(path) as image:
            low, high = image.convert("L").getextrema()
            if image.size != (1280, 1024) or low > 40 or high < 215:
                raise Failure("the snapshot %s does not hold the camera's frame" % shot)
        self.screen.key("ctrl+w")
        # The picture that was shown before the live video is shown again.
        self.wait_screen(lambda image: self.view_shows(image, JPEG_QUADRANTS),
                         "the JPEG shown again after Close Video", "closed-video")

    def draw_line(self):
        """Draws a line over the whole picture shown, then docks the workspace and data
        windows; returns the line's ends as fractions of the picture."""
        image = self.wait_screen(lambda image: self.view_shows(image, JPEG_QUADRANTS),
                                 "the picture before drawing", "before-line")
        # The picture shows its whole width; its bottom may lie below the view.
        left, top, right, _ = self.picture_box(image)
        width = right - left
        height = width * PICTURE_SIZE[1] // PICTURE_SIZE[0]
        box = (left, top, right, top + height)
        # In the lower half, clear of the corners that the checks look at.
        line = (0.15, 0.5, 0.85, 0.85)
        start = (left + int(line[0] * width), top + int(line[1] * height))
        end = (left + int(line[2] * width), top + int(line[3] * height))
        self.click(LINE_TOOL)
        # The line tool takes a press at each end.
        self.screen.click(*start)
        self.screen.xdo("mousemove", (start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.screen.click(*end)
        self.wait_screen(lambda image: shows_line(image, box, line), "the line on the picture",
                         "line")
        self.toggle_view("data")
        self.toggle_view("workspace")
        self.view = VIEW_DOCKED
        fx, fy = self.screen.origin(self.frame)
        row = (fx + RESULT_FIRST_ROW[0], fy + RESULT_FIRST_ROW[1], fx + RESULT_FIRST_ROW[2],
               fy + RESULT_FIRST_ROW[3])
        self.wait_screen(lambda image: self.view_shows(image, JPEG_QUADRANTS) and
                         has_dark(image, row), "the line's row in the result bar", "result")
        return line

    def save_as(self, line):
        self.menu(MENU_FILE)
        self.screen.key("a")
        self.dialog("Save As", "save-as-dialog", face_share=0.2)
        saved = os.path.join(self.photos, "measured.bmp")
        self.screen.type(saved)
        self.screen.key("Return")
        self.wait_active(TITLE)
        wait_for(lambda: readable(saved), "the saved picture")
        shutil.copy2(saved, self.outdir)
        with Image.open(saved) as image:
            image = image.convert("RGB")
            if image.size != PICTURE_SIZE:
                raise Failure("the saved picture is %dx%d" % image.size)
            w, h = image.size
            if not shows(quadrants_at(image, (0, 0, w, h)), JPEG_QUADRANTS):
                raise Failure("the saved picture lost its quadrants")
            # The line is drawn into the saved picture.
            if not shows_line(image, (0, 0, w, h), line, reach=1):
                raise Failure("the saved picture does not hold the line")
        return saved

    def restart(self):
        self.start()
        loading = self.screen.wait_window("Loading")
        self.screen.xdo("windowactivate", "--sync", loading)
        self.screen.key("Return")
        self.wait_main_window()
        fx, fy = self.screen.origin(self.frame)
        workspace = (fx + WORKSPACE[0], fy + WORKSPACE[1], fx + WORKSPACE[2], fy + WORKSPACE[3])
        thumbnail = (fx + FIRST_THUMBNAIL[0] - 60, fy + FIRST_THUMBNAIL[1] - 50,
                     fx + FIRST_THUMBNAIL[0] + 60, fy + FIRST_THUMBNAIL[1] + 50)

        def listed(image):
            # The saved picture's quadrants first (newest first), the snapshot's stripes below.
            box = colour_box(image, thumbnail)
            stripes = image.crop((workspace[0], thumbnail[3] + 40, workspace[2],
                                  workspace[3])).convert("L").getextrema()
            return box is not None and stripes[0] < 40 and stripes[1] > 215
        self.wait_screen(listed, "the picture list filled at start-up", "restarted")

    def rename(self, saved):
        x, y = self.at(FIRST_THUMBNAIL)
        self.menu_region = (x + 20, y + 5, x + 120, y + 70)
        self.click_and_wait(FIRST_THUMBNAIL, self.menu_region, "the context menu", button=3)
        self.choose((FIRST_THUMBNAIL[0] + CONTEXT_RENAME[0],
                     FIRST_THUMBNAIL[1] + CONTEXT_RENAME[1]))
        self.wait_active("Rename Picture")
        self.screen.key("ctrl+a")
        self.screen.type("renamed")
        self.screen.key("Return")
        self.wait_active(TITLE)
        renamed = os.path.join(self.photos, "renamed.bmp")
        wait_for(lambda: os.path.exists(renamed) and not os.path.exists(saved),
                 "the picture file renamed")
        return renamed

    def print_pdf(self, line):
        # A double-click on the thumbnail shows the picture.
        self.click(FIRST_THUMBNAIL, repeat=2)
        self.wait_screen(lambda image: self.view_shows(image, JPEG_QUADRANTS),
                         "the renamed picture shown", "shown")
        self.menu(MENU_FILE)
        self.screen.key("p")
        self.wait_active("Print")
        dialog = self.screen.windows("Print")[0]
        x, y = self.screen.origin(dialog)
        self.screen.click(x + PRINT_OUTPUT_FIELD[0], y + PRINT_OUTPUT_FIELD[1])
        pdf = os.path.join(self.workdir, "printed.pdf")
        # The field completes folder names in a list below it, which takes Return while it
        # shows; the new file's name matches nothing, so the list closes again.
        below = (x + 10, y + PRINT_OUTPUT_FIELD[1] + 15, x + 330, y + PRINT_OUTPUT_FIELD[1] + 60)
        before = self.screen.grab().crop(below)
        self.screen.key("ctrl+a")
        self.screen.type(pdf)
        wait_for(lambda: self.screen.grab().crop(below) == before, "the completions to close")
        self.screen.key("Return")
        self.wait_active(TITLE)
        wait_for(lambda: os.path.exists(pdf) and pdf_complete(pdf), "the printed PDF")
        self.check_page(pdf, line)

    def check_page(self, pdf, line):
        # Two page pixels for each picture pixel, so the one-pixel line stays dark.
        dpi = 254
        subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "-singlefile", pdf,
                        os.path.join(self.outdir, "page")], check=True)
        with Image.open(os.path.join(self.outdir, "page.png")) as page:
            page = page.convert("RGB")
            box = colour_box(page, (0, 0, page.width, page.height))
        if box is None:
            raise Failure("the printed page holds no picture")
        left, top, right, bottom = box
        wanted = PICTURE_SIZE[0] * PRINT_MM_PER_PIXEL / 25.4 * dpi
        if abs((right - left) - wanted) > 0.03 * wanted:
            raise Failure("the printed picture is %d pixels wide, not %d" % (right - left, wanted))
        if abs((bottom - top) * PICTURE_SIZE[0] - (right - left) * PICTURE_SIZE[1]) > \
                0.03 * (right - left) * PICTURE_SIZE[1]:
            raise Failure("the printed picture lost its proportions")
        # The picture stands at the top left of the printable area: within the page margin.
        if left > dpi or top > dpi:
            raise Failure("the printed picture starts at %d, %d" % (left, top))
        if not shows(quadrants_at(page, box), JPEG_QUADRANTS):
            raise Failure("the printed picture lost its quadrants")
        if not shows_line(page, box, line, reach=3):
            raise Failure("the printed page does not hold the line")

    def session(self, steps):
        """Installs the program folder, starts the screen and the program, waits for its main
        window and runs steps(); then ends what is left running and removes the folder."""
        self.install()
        try:
            self.screen = Screen(self.outdir)
            self.start()
            self.wait_main_window()
            steps()
        finally:
            if self.process and self.process.poll() is None:
                self.shot("left-running")
                self.process.kill()
                self.process.wait()
            if self.screen:
                self.screen.close()
            shutil.rmtree(self.workdir)

    def run(self):
        self.session(self.steps)

    def steps(self):
        self.shot("started")
        self.open_pictures()
        self.live_video()
        self.snapshot()
        line = self.draw_line()
        saved = self.save_as(line)
        self.exit_program()
        self.restart()
        self.rename(saved)
        self.print_pdf(line)
        self.exit_program()


def picture(quadrants, size=PICTURE_SIZE):
    w, h = size
    image = Image.new("RGB", size)
    for index, colour in enumerate(quadrants):
        x, y = (index % 2) * w // 2, (index // 2) * h // 2
        image.paste(colour, (x, y, x + w // 2, y + h // 2))
    return image


def readable(path):
    try:
        with Image.open(path) as image:
            image.load()
        return True
    except (OSError, ValueError):
        return False


def pdf_complete(path):
    with open(path, "rb") as pdf:
        return b"%%EOF" in pdf.read()


def run_scenario(name, scenario, tools=TOOLS):
    """The command line of a scenario script: <folder of the built program> <output folder>;
    runs scenario(bindir, outdir).run() and gives the exit status (77 when a tool is
    missing)."""
    if len(sys.argv) != 3:
        print(sys.modules["__main__"].__doc__)
        return 2
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        print("%s: skipped, missing %s" % (name, " ".join(missing)))
        return SKIP
    shutil.rmtree(sys.argv[2], ignore_errors=True)
    os.makedirs(sys.argv[2])
    try:
        scenario(sys.argv[1], sys.argv[2]).run()
    except Failure as failure:
        traceback.print_exc()
        print("%s: %s" % (name, failure))
        print("%s: screenshots in %s" % (name, sys.argv[2]))
        return 1
    print("%s: passed" % name)
    return 0


def main():
    return run_scenario("lumivue_scenario", Scenario)


if __name__ == "__main__":
    sys.exit(main())
