#!/usr/bin/python3
"""Lumivue's movie player used as a person uses it.

The program of the build runs from a fresh program folder under Xvfb with a window manager,
driven by real X input (xdotool): Advanced > AVI Player opens the player on the program's video
folder (its list shows the movie recorded there), Alt+O opens the open-file dialog, a movie of
four coloured quadrants (written by ffmpeg as uncompressed video) is opened through it and the
player shows its frame; Capture writes that frame into the picture folder. The player is closed
through the window manager's close button, opened again through the menu (showing the same
movie) and then destroyed by id from outside (xdotool's windowclose, which asks nobody);
afterwards the main window's menu still opens and its Image Fusion item shows its dialog, and
the program exits 0. The player,
the file dialog and the fusion dialog are judged from screenshots (kept in the output folder).

usage: lumivue_player_scenario.py <folder of the built program> <output folder>
Exits 77 (a skip) when Xvfb, the window manager, xdotool, pdftoppm or ffmpeg is missing.
"""

import os
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumivue_scenario as base  # noqa: E402
import lumivue_dialogs_scenario as dialogs  # noqa: E402

TOOLS = base.TOOLS + ("ffmpeg",)
PLAYER = "AVI Player"
# Places in the main window (client coordinates) at the layout of a fresh program folder.
MENU_ADVANCED = (277, 11)
ITEM_FUSION, ITEM_PLAYER = (316, 31), (300, 75)
# The movie: frames of four quadrants, at ten frames a second.
MOVIE_QUADRANTS = (base.RED, base.GREEN, base.BLUE, base.YELLOW)
MOVIE_SIZE = (160, 120)
MOVIE_FRAMES = 3
# The player's movie list, as fractions of its client area (its layout is in dialog units).
MOVIE_LIST = (7 / 420, 7 / 250, 127 / 420, 207 / 250)


def write_movie(path):
    """An uncompressed 24-bit AVI of the quadrant frames, written by ffmpeg."""
    frame = base.picture(MOVIE_QUADRANTS, MOVIE_SIZE).tobytes()
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24",
                    "-s", "%dx%d" % MOVIE_SIZE, "-r", "10", "-i", "-", "-c:v", "rawvideo",
                    "-pix_fmt", "bgr24", path], input=frame * MOVIE_FRAMES, check=True)


class PlayerScenario(dialogs.DialogScenario):
    def install(self):
        super().install()
        self.movie = os.path.join(self.workdir, "quadrants.avi")
        write_movie(self.movie)
        # A movie recorded earlier, which the player lists from the video folder.
        write_movie(os.path.join(self.program, "Video Capture", "recorded.avi"))

    def client_box(self, window):
        x, y = self.screen.origin(window)
        w, h = self.size(window)
        return x, y, x + w, y + h

    def open_player(self, title=PLAYER):
        """Advanced > AVI Player; the player becomes active with the recorded movie listed."""
        self.menu(MENU_ADVANCED)
        self.choose(ITEM_PLAYER)
        window = self.screen.wait_window(title)
        self.wait_active(title)
        left, top, right, bottom = self.client_box(window)
        w, h = right - left, bottom - top
        first_row = (left + int(MOVIE_LIST[0] * w) + 3, top + int(MOVIE_LIST[1] * h) + 2,
                     left + int(MOVIE_LIST[2] * w) - 3, top + int(MOVIE_LIST[1] * h) + 16)
        # The name's letters on the list's white.
        self.wait_screen(lambda image: base.has_dark(image, first_row, threshold=120),
                         "the recorded movie in the player's list", "player")
        return window

    def open_movie(self):
        """Alt+O, the open-file dialog drawn, the movie chosen there; the player shows the
        movie's frame. Returns the player's caption with the movie."""
        self.screen.key("alt+o")
        # Mostly the white file list and the light face around it.
        self.dialog("Open", "open-file", face_share=0.2)
        self.screen.type(self.movie)
        self.screen.key("Return")
        title = "%s - %s" % (PLAYER, os.path.basename(self.movie))
        self.wait_active(title)
        self.wait_frame(self.screen.wait_window(title), "player-frame")
        return title

    def wait_frame(self, window, name):
        """Waits until the player shows the movie's frame: its quadrants in place and in
        proportion."""
        client = self.client_box(window)

        def frame_shown(image):
            box = base.colour_box(image, client)
            if box is None:
                return False
            left, top, right, bottom = box
            ratio = (right - left) * MOVIE_SIZE[1] / ((bottom - top) * MOVIE_SIZE[0])
            return abs(ratio - 1) < 0.05 and base.shows(base.quadrants_at(image, box),
                                                       MOVIE_QUADRANTS)
        self.wait_screen(frame_shown, "the movie's frame in the player", name)

    def capture(self):
        """Capture writes the frame shown as a new picture into the picture folder."""
        before = self.photo_names()
        self.screen.key("alt+c")
        name = base.wait_for(lambda: self.photo_names() - before, "the captured frame").pop()
        path = os.path.join(self.photos, name)
        base.wait_for(lambda: base.readable(path), "the captured frame to be written")
        with Image.open(path) as image:
            image = image.convert("RGB")
            if image.size != MOVIE_SIZE or not base.shows(
                    base.quadrants_at(image, (0, 0) + MOVIE_SIZE), MOVIE_QUADRANTS):
                raise base.Failure("the captured picture %s does not hold the frame" % name)

    def close_by_manager(self, window):
        """The close button of the window manager's title bar, at the right of the bar just
        above the client area."""
        _, top, right, _ = self.client_box(window)
        self.screen.click(right - 10, top - 10)
        self.wait_gone()

    def wait_gone(self):
        def gone():
            self.alive()
            return not self.screen.windows(PLAYER + ".*")
        base.wait_for(gone, "the player to close")
        self.wait_active(base.TITLE)

    def fusion_dialog(self):
        """A further command of the main window's menu shows its dialog."""
        self.menu(MENU_ADVANCED)
        self.choose(ITEM_FUSION)
        self.dialog("Image Fusion", "fusion")
        self.screen.key("Escape")
        self.wait_active(base.TITLE)

    def steps(self):
        self.open_player()
        title = self.open_movie()
        self.capture()
        self.close_by_manager(self.screen.wait_window(title))
        # Opened again, the player goes on with its movie.
        window = self.open_player(title)
        self.wait_frame(window, "player-again")
        self.screen.xdo("windowclose", window)
        self.wait_gone()
        self.fusion_dialog()
        self.exit_program()


def main():
    return base.run_scenario("lumivue_player_scenario", PlayerScenario, TOOLS)


if __name__ == "__main__":
    sys.exit(main())
