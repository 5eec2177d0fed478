# An independent edge detector with numpy, step for step the detector's written rules: an
# equal-weight window, horizontal smoothing into doubles, vertical smoothing truncated twice,
# clamped gradients, rounded magnitude, non-maximum suppression, histogram thresholds and a
# one-step hysteresis visited from row 0.
#   canny_reference.py IN OUT WIDTH HEIGHT SIGMA LOW HIGH
# IN holds WIDTH x HEIGHT bytes row after row; OUT receives the edge map in the same layout.
import math
import sys

import numpy as np


def window(sigma, width, height):
    centre = int(min(math.ceil(3.0 * sigma), max(width, height)))
    taps = 2 * centre + 1
    raw = math.exp(0.0) / (math.sqrt(6.28318) * sigma)
    if not math.isfinite(raw) or raw <= 0.0:
        raw = 1.0
    total = 0.0
    for _ in range(taps):
        total += raw
    weight = raw / total
    used = [0.0]
    for _ in range(taps):
        used.append(used[-1] + weight)
    return centre, weight, used


def smooth(grey, sigma):
    height, width = grey.shape
    centre, weight, used = window(sigma, width, height)
    g = grey.astype(np.float64)
    rows = np.zeros((height, width))
    count = np.zeros(width, dtype=np.int64)
    for i in range(-centre, centre + 1):
        lo, hi = max(0, -i), min(width, width - i)
        if lo >= hi:
            continue
        rows[:, lo:hi] += weight * g[:, lo + i:hi + i]
        count[lo:hi] += 1
    rows /= np.array([used[k] for k in count])
    out = np.zeros((height, width), dtype=np.uint8)
    for y in range(height):
        total = np.zeros(width)
        first, last = max(0, y - centre), min(height - 1, y + centre)
        for r in range(first, last + 1):
            total += weight * rows[r]
        whole = np.trunc(total)
        out[y] = np.trunc(whole / used[last - first + 1]).astype(np.uint8)
    return out


def gradients(s):
    s = s.astype(np.int64)
    height, width = s.shape
    xs = np.arange(width)
    ys = np.arange(height)
    gx = s[:, np.minimum(xs + 1, width - 1)] - s[:, np.maximum(xs - 1, 0)]
    gy = s[np.minimum(ys + 1, height - 1), :] - s[np.maximum(ys - 1, 0), :]
    m = np.trunc(np.sqrt((gx * gx + gy * gy).astype(np.float64)) + 0.5).astype(np.int64)
    return gx, gy, m


def suppress(gx, gy, m):
    height, width = m.shape
    edges = np.zeros((height, width), dtype=np.uint8)
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            if m[y, x] == 0:
                continue
            ax, ay = abs(int(gx[y, x])), abs(int(gy[y, x]))
            same = int(gx[y, x]) * int(gy[y, x]) > 0
            if ay > ax:
                t = ax / ay
                g2, g4 = m[y - 1, x], m[y + 1, x]
                if same:
                    g1, g3 = m[y - 1, x - 1], m[y + 1, x + 1]
                else:
                    g1, g3 = m[y - 1, x + 1], m[y + 1, x - 1]
            else:
                t = ay / ax
                g2, g4 = m[y, x + 1], m[y, x - 1]
                if same:
                    g1, g3 = m[y + 1, x + 1], m[y - 1, x - 1]
                else:
                    g1, g3 = m[y - 1, x + 1], m[y + 1, x - 1]
            first = t * float(g1) + (1.0 - t) * float(g2)
            second = t * float(g3) + (1.0 - t) * float(g4)
            if m[y, x] >= first and m[y, x] >= second:
                edges[y, x] = 128
    return edges


def thresholds(m, edges, low, high):
    histogram = [0] * 1024
    candidates = 0
    for value in m[edges == 128]:
        histogram[int(value)] += 1
        candidates += 1
    max_mag = 0
    for k in range(1, 1024):
        if histogram[k] != 0:
            max_mag = k
    target = int(candidates * high + 0.5)
    k = 1
    running = histogram[1]
    while k < max_mag - 1 and running < target:
        k += 1
        running += histogram[k]
    return int(k * low + 0.5), k


def hysteresis(m, edges, low, high):
    height, width = m.shape
    around = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
    for y in range(height):
        for x in range(width):
            if edges[y, x] != 128 or m[y, x] < high:
                continue
            edges[y, x] = 255
            for dx, dy in around:
                if edges[y + dy, x + dx] == 128 and m[y + dy, x + dx] >= low:
                    edges[y + dy, x + dx] = 255
    edges[edges != 255] = 0
    return edges


def detect(grey, sigma, low, high):
    if not sigma > 0.0 or not math.isfinite(sigma):
        return np.zeros(grey.shape, dtype=np.uint8)
    gx, gy, m = gradients(smooth(grey, sigma))
    edges = suppress(gx, gy, m)
    lo, hi = thresholds(m, edges, low, high)
    return hysteresis(m, edges, lo, hi)


def main():
    source, target, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    sigma, low, high = float(sys.argv[5]), float(sys.argv[6]), float(sys.argv[7])
    grey = np.frombuffer(open(source, 'rb').read(), dtype=np.uint8).reshape(height, width)
    open(target, 'wb').write(detect(grey, sigma, low, high).tobytes())


main()
